#include "InterruptGuard.h"

#include "PortAccess.h"
#include "TerminationSignals.h"

#include <atomic>
#include <csignal>

namespace {

std::atomic<const char*> interruptNote{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free);

void writeNote()
{
    if (const char* note = interruptNote)
        writeToStandardError(note);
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
    onTerminationSignals(idleAndEnd);
}

void setInterruptNote(const char* note)
{
    interruptNote = note;
}

void endIfInterrupted()
{
    actOnDeferredSignal();
}
