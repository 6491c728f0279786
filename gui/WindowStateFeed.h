#pragma once

#include "DeviceWorker.h"
#include "LatestOnWindowThread.h"

// Carries the device worker's state to the window's thread: on the worker's
// thread it is only offered, so that a key's hold keeps its length, and the
// window's thread shows the latest state each time it wakes.
class WindowStateFeed : private WorkerObserver {
public:
    using Show = LatestOnWindowThread<WorkerState>::Show;

    // Both on the window's thread; the worker must outlive the feed. After
    // the feed has gone, a wake-up still queued shows nothing.
    WindowStateFeed(DeviceWorker& worker, Show show);
    ~WindowStateFeed() override;
    WindowStateFeed(const WindowStateFeed&) = delete;
    WindowStateFeed& operator=(const WindowStateFeed&) = delete;

private:
    void stateChanged(const WorkerState& state) override;

    DeviceWorker& worker;
    LatestOnWindowThread<WorkerState> latest;
};
