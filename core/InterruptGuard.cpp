#include "InterruptGuard.h"

#include "PortAccess.h"

#include <csignal>

namespace {

extern "C" void idleAndEnd(int signalNumber)
{
    // The handler was reset to the default on entry and the signal is not
    // blocked, so raising it again ends the process with status 128 + signal.
    // A port that cannot be written from here ends the process itself, once
    // it has left the lines idle.
    if (leaveIdleFromSignalHandler(signalNumber))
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

void endIfInterrupted()
{
    actOnDeferredSignal();
}
