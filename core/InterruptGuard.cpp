#include "InterruptGuard.h"

#include "PortAccess.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

std::atomic<const char*> interruptNote{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free);

void writeNote()
{
    const char* note = interruptNote;
    if (!note)
        return;
    // Nothing can be done about a failed write from here.
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, note, std::strlen(note));
}

extern "C" void idleAndEnd(int signalNumber)
{
    // The handler was reset to the default on entry and the signal is not
    // blocked, so raising it again ends the process with status 128 + signal.
    // A port that cannot be written from here ends the process itself, once
    // it has left the lines idle.
    const bool idleNow = leaveIdleFromSignalHandler(signalNumber);
    writeNote();
    if (idleNow)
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

void setInterruptNote(const char* note)
{
    interruptNote = note;
}

void endIfInterrupted()
{
    actOnDeferredSignal();
}
