#include "DeferredSignal.h"
#include "TerminationSignals.h"

#include <atomic>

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
    endBySignal(pendingSignal);
}

void actOnDeferredSignal()
{
    if (deferredSignal())
        endByDeferredSignal();
}
