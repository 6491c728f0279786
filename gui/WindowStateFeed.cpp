#include "WindowStateFeed.h"

#include "WindowThread.h"

#include <mutex>
#include <utility>

// Shared with the wake-ups queued, which may outlive the feed.
struct WindowStateFeed::Mailbox {
    std::mutex mutex;
    WorkerState latest;        // guarded by mutex
    bool wakeUpQueued = false; // guarded by mutex
    Show show;                 // window's thread only; empty once the feed has gone

    void deliver()
    {
        WorkerState state;
        {
            std::lock_guard<std::mutex> lock(mutex);
            wakeUpQueued = false;
            state = latest;
        }
        if (show)
            show(state);
    }
};

WindowStateFeed::WindowStateFeed(DeviceWorker& worker, Show show)
    : worker(worker)
    , mailbox(std::make_shared<Mailbox>())
{
    mailbox->show = std::move(show);
    worker.addObserver(*this);
}

WindowStateFeed::~WindowStateFeed()
{
    worker.removeObserver(*this);
    mailbox->show = nullptr;
}

void WindowStateFeed::stateChanged(const WorkerState& state)
{
    std::lock_guard<std::mutex> lock(mailbox->mutex);
    mailbox->latest = state;
    if (mailbox->wakeUpQueued)
        return;
    mailbox->wakeUpQueued = onWindowThread([box = mailbox] { box->deliver(); });
}
