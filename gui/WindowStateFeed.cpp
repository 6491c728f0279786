#include "WindowStateFeed.h"

#include <utility>

WindowStateFeed::WindowStateFeed(DeviceWorker& worker, Show show)
    : worker(worker)
    , latest(std::move(show))
{
    worker.addObserver(*this);
}

WindowStateFeed::~WindowStateFeed()
{
    worker.removeObserver(*this);
}

void WindowStateFeed::stateChanged(const WorkerState& state)
{
    latest.offer(state);
}
