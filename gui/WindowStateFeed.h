#pragma once

#include "DeviceWorker.h"

#include <functional>
#include <memory>

// Carries the device worker's state to the window's thread. On the worker's
// thread it only keeps a copy of the latest state and asks for a wake-up, so
// that a key's hold keeps its length; the window's thread then shows that
// copy. States that come before the wake-up is served are passed over: the
// latest holds every change.
class WindowStateFeed : private WorkerObserver {
public:
    using Show = std::function<void(const WorkerState& state)>;

    // Both on the window's thread; the worker must outlive the feed. After
    // the feed has gone, a wake-up still queued shows nothing.
    WindowStateFeed(DeviceWorker& worker, Show show);
    ~WindowStateFeed() override;
    WindowStateFeed(const WindowStateFeed&) = delete;
    WindowStateFeed& operator=(const WindowStateFeed&) = delete;

private:
    struct Mailbox;

    void stateChanged(const WorkerState& state) override;

    DeviceWorker& worker;
    std::shared_ptr<Mailbox> mailbox;
};
