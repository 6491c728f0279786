#pragma once

#include "KeyObserver.h"
#include "WorkerState.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class Pmc10;

// The one thread that touches the device: it runs the actions front ends post,
// one at a time in the order they came, and tells the observers what changes.
// Front ends never reach the port themselves; a web server's network thread
// and a window's event loop both only post, cancel and observe. The thread
// takes the termination signals only while it runs an action, so that one
// that waits for it can leave them to the thread that writes the port.
class DeviceWorker : private KeyObserver {
public:
    using Action = std::function<void(Pmc10& device)>;

    // Starts the thread. The device must outlive the worker; while the worker
    // lives, nothing else calls the device.
    explicit DeviceWorker(Pmc10& device);
    // Ends the action under way after its stroke, drops the waiting ones and
    // joins the thread.
    ~DeviceWorker();
    DeviceWorker(const DeviceWorker&) = delete;
    DeviceWorker& operator=(const DeviceWorker&) = delete;

    // Observers are not owned. One that goes before the worker removes itself
    // first; removing waits for a call to it under way to return.
    void addObserver(WorkerObserver& observer);
    void removeObserver(WorkerObserver& observer);

    // Queues an action; label names it for the observers ("MENU", "channel 5").
    void post(std::string label, Action action);
    // Ends the action under way after the key stroke it is in, with the lines
    // idle; the actions that wait still run.
    void cancel();
    // Forgets the actions that wait; the one under way goes on.
    void dropWaiting();
    // Returns once no action runs or waits.
    void waitUntilIdle();

    WorkerState state() const;

private:
    struct Job {
        std::string label;
        Action action;
    };

    void run();
    void notify(std::unique_lock<std::mutex>& lock);
    void wordSent(const std::string& word) override;
    void keyPressed(std::int32_t code) override;
    void keyReleased() override;
    void wayBackTold(const std::string& wayBack) override;
    void warning(const std::string& text) override;
    // Calls tell on each observer, one call at a time.
    void tellEach(const std::function<void(WorkerObserver&)>& tell);

    Pmc10& device;
    mutable std::mutex mutex;
    std::recursive_mutex tellingMutex;
    std::vector<WorkerObserver*> observers; // guarded by tellingMutex
    unsigned long statesMade = 0; // guarded by mutex
    unsigned long statesTold = 0; // guarded by tellingMutex
    std::condition_variable changed;
    std::deque<Job> jobs;
    WorkerState current;
    bool busy = false;
    bool ending = false;
    std::thread thread;
};
