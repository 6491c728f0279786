#include "DeferredSignal.h"

#include <atomic>
#include <csignal>
#include <cstdlib>

namespace {

std::atomic<int> pendingSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

} // namespace

void deferSignal(int signalNumber)
{
    pendingSignal = signalNumber;
}

int deferredSignal()
{
    return pendingSignal;
}

void endByDeferredSignal()
{
    const int signalNumber = pendingSignal;
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
    // Only reached if the signal is blocked or ignored.
    std::_Exit(128 + signalNumber);
}
