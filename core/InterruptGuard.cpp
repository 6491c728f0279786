#include "InterruptGuard.h"

#include "DeferredSignal.h"
#include "HeldPort.h"
#include "TerminationSignals.h"

#include <atomic>
#include <csignal>

namespace {

std::atomic<const char*> interruptNote{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free);
std::atomic<std::atomic<bool>*> cancelTarget{nullptr};
static_assert(std::atomic<std::atomic<bool>*>::is_always_lock_free);
std::atomic<int> cancellingSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

void writeNote()
{
    if (const char* note = interruptNote)
        writeToStandardError(note);
}

extern "C" void idleAndEnd(int signalNumber);

extern "C" void cancelOrEnd(int signalNumber)
{
    std::atomic<bool>* cancel = cancelTarget.exchange(nullptr);
    if (!cancel) {
        idleAndEnd(signalNumber);
        return;
    }
    cancellingSignal = signalNumber;
    *cancel = true;
    onTerminationSignals(idleAndEnd);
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

void cancelOnInterrupt(std::atomic<bool>* cancel)
{
    cancelTarget = cancel;
    onTerminationSignals(cancel ? cancelOrEnd : idleAndEnd);
}

void endIfCancelledBySignal()
{
    const int signalNumber = cancellingSignal.exchange(0);
    if (signalNumber == 0)
        return;
    // As the signal ends every other run: the lines idle, then by the signal.
    onTerminationSignals(SIG_DFL);
    closeHeldPort();
    writeNote();
    raise(signalNumber);
}

void endIfInterrupted()
{
    actOnDeferredSignal();
}
