#include "InterruptGuard.h"

#include "ParallelPort.h"
#include "PortAccess.h"
#include "Pmc10.h"

#include <csignal>

namespace {

extern "C" void idleAndEnd(int signalNumber)
{
    SetPortVal(ParallelPort::address, Pmc10::idleCode, 1);
    // The handler was reset to the default on entry and the signal is not
    // blocked, so raising it again ends the process with status 128 + signal.
    raise(signalNumber);
}

} // namespace

void leavePortIdleOnInterrupt()
{
    struct sigaction action {};
    action.sa_handler = idleAndEnd;
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signalNumber, &action, nullptr);
}
