#pragma once

#include "WindowThread.h"

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

// Carries a value that changes on another thread over to the window's
// thread. An offer only keeps a copy of the value and, when no wake-up is
// queued yet, asks the toolkit for one, so that it returns at once; the
// window's thread then shows the copy it finds. Values offered before the
// wake-up is served are passed over: the latest is the one that counts.
template <typename Value>
class LatestOnWindowThread {
public:
    using Show = std::function<void(const Value& value)>;

    // Made and destroyed on the window's thread. Once it has gone, a wake-up
    // still queued shows nothing.
    explicit LatestOnWindowThread(Show show)
        : mailbox(std::make_shared<Mailbox>())
    {
        mailbox->show = std::move(show);
    }
    ~LatestOnWindowThread() { mailbox->show = nullptr; }
    LatestOnWindowThread(const LatestOnWindowThread&) = delete;
    LatestOnWindowThread& operator=(const LatestOnWindowThread&) = delete;

    // From any thread.
    void offer(const Value& value)
    {
        std::lock_guard<std::mutex> lock(mailbox->mutex);
        mailbox->latest = value;
        if (!mailbox->wakeUpQueued)
            mailbox->wakeUpQueued = onWindowThread([box = mailbox] { box->deliver(); });
    }

private:
    // Shared with the wake-ups queued, which may outlive the carrier.
    struct Mailbox {
        std::mutex mutex;
        Value latest;              // guarded by mutex
        bool wakeUpQueued = false; // guarded by mutex
        Show show;                 // the window's thread only

        void deliver()
        {
            Value value;
            {
                std::lock_guard<std::mutex> lock(mutex);
                wakeUpQueued = false;
                value = latest;
            }
            if (show)
                show(value);
        }
    };

    std::shared_ptr<Mailbox> mailbox;
};
