#include "DeviceWorker.h"

#include "Pmc10.h"
#include "TerminationSignals.h"
#include "Vocabulary.h"

#include <algorithm>
#include <utility>

namespace {

std::string capWordOf(std::int32_t code)
{
    for (const vocabulary::Key& key : vocabulary::keys) {
        if (key.code == code)
            return vocabulary::capWord(key);
    }
    return {};
}

} // namespace

DeviceWorker::DeviceWorker(Pmc10& device)
    : device(device)
{
    current.port = portStateOf(device);
    device.setKeyObserver(this);
    // The thread starts without the termination signals and takes them only
    // while it walks (see run).
    const TerminationSignalsOnThisThread startsWithout(false);
    thread = std::thread([this] { run(); });
}

DeviceWorker::~DeviceWorker()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        ending = true;
        jobs.clear();
        if (busy)
            device.stop();
    }
    changed.notify_all();
    thread.join();
    device.setKeyObserver(nullptr);
    device.resume();
}

void DeviceWorker::addObserver(WorkerObserver& observer)
{
    std::lock_guard<std::recursive_mutex> telling(tellingMutex);
    observers.push_back(&observer);
}

void DeviceWorker::removeObserver(WorkerObserver& observer)
{
    std::lock_guard<std::recursive_mutex> telling(tellingMutex);
    observers.erase(std::remove(observers.begin(), observers.end(), &observer), observers.end());
}

void DeviceWorker::post(std::string label, Action action)
{
    std::unique_lock<std::mutex> lock(mutex);
    current.waiting.push_back(label);
    jobs.push_back({std::move(label), std::move(action)});
    changed.notify_all();
    notify(lock);
}

void DeviceWorker::cancel()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!current.running.empty())
        device.stop();
}

void DeviceWorker::dropWaiting()
{
    std::unique_lock<std::mutex> lock(mutex);
    jobs.clear();
    current.waiting.clear();
    notify(lock);
}

void DeviceWorker::waitUntilIdle()
{
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return jobs.empty() && !busy; });
}

WorkerState DeviceWorker::state() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return current;
}

// The observers are called with the state's lock released, so that one may
// post or cancel from inside its call, and one call at a time: a state older
// than one already told is skipped, since each state holds every change.
void DeviceWorker::notify(std::unique_lock<std::mutex>& lock)
{
    const WorkerState snapshot = current;
    const unsigned long number = ++statesMade;
    lock.unlock();
    {
        std::lock_guard<std::recursive_mutex> telling(tellingMutex);
        if (number > statesTold) {
            statesTold = number;
            const std::vector<WorkerObserver*> told = observers;
            for (WorkerObserver* observer : told)
                observer->stateChanged(snapshot);
        }
    }
    lock.lock();
}

void DeviceWorker::run()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return ending || !jobs.empty(); });
        if (ending)
            return;
        Job job = std::move(jobs.front());
        jobs.pop_front();
        current.waiting.erase(current.waiting.begin());
        current.running = job.label;
        busy = true;
        notify(lock);

        lock.unlock();
        {
            // When the thread that waits for the walk leaves the signals to
            // this one, their handler interrupts the thread that writes the
            // port, as in a program of one thread.
            const TerminationSignalsOnThisThread whileWalking(true);
            job.action(device);
        }
        lock.lock();

        // A cancel that came while the action ran ends with it.
        device.resume();
        busy = false;
        current.running.clear();
        current.port = portStateOf(device);
        changed.notify_all();
        notify(lock);
    }
}

void DeviceWorker::tellEach(const std::function<void(WorkerObserver&)>& tell)
{
    std::lock_guard<std::recursive_mutex> telling(tellingMutex);
    const std::vector<WorkerObserver*> told = observers;
    for (WorkerObserver* observer : told)
        tell(*observer);
}

// On the worker's thread, just before the stroke: each word is told at once,
// since a state would show only the key.
void DeviceWorker::wordSent(const std::string& word)
{
    tellEach([&word](WorkerObserver& observer) { observer.wordSent(word); });
}

void DeviceWorker::wayBackTold(const std::string& wayBack)
{
    tellEach([&wayBack](WorkerObserver& observer) { observer.wayBackTold(wayBack); });
}

void DeviceWorker::warning(const std::string& text)
{
    tellEach([&text](WorkerObserver& observer) { observer.warning(text); });
}

// On the worker's thread, inside a stroke: only the state is copied out.
void DeviceWorker::keyPressed(std::int32_t code)
{
    std::unique_lock<std::mutex> lock(mutex);
    current.heldKeyCode = code;
    current.heldKeyWord = capWordOf(code);
    notify(lock);
}

void DeviceWorker::keyReleased()
{
    std::unique_lock<std::mutex> lock(mutex);
    current.heldKeyCode = 0;
    current.heldKeyWord.clear();
    notify(lock);
}
