#include "DeferredSignal.h"
#include "TerminationSignals.h"

#include <atomic>
#include <mutex>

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

// Two threads may come here at once (the one that walks and one that waits in
// an event loop): the first gives the port back and ends the process, the
// other waits for that, so that the process never ends half way through.
void endByDeferredSignal()
{
    static std::mutex ending;
    ending.lock();
    if (portGiveBack)
        portGiveBack();
    endBySignal(pendingSignal);
}

void actOnDeferredSignal()
{
    if (deferredSignal())
        endByDeferredSignal();
}
