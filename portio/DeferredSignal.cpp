#include "DeferredSignal.h"

#include <atomic>
#include <csignal>
#include <cstdlib>

namespace {

std::atomic<int> pendingSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

void (*portGiveBack)() = nullptr;

} // namespace

void deferSignal(int signalNumber)
{
    pendingSignal = signalNumber;
}

int deferredSignal()
{
    return pendingSignal;
}

void setPortGiveBack(void (*giveBack)())
{
    portGiveBack = giveBack;
}

void endByDeferredSignal()
{
    if (portGiveBack)
        portGiveBack();
    const int signalNumber = pendingSignal;
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
    // Only reached if the signal is blocked or ignored.
    std::_Exit(128 + signalNumber);
}

void actOnDeferredSignal()
{
    if (deferredSignal())
        endByDeferredSignal();
}
