/*
 * Tests the worker that runs posted actions on a device from its own thread, with a fake port
 * recording what is written. A test holds the worker at a known point, posts more behind it,
 * inspects the state, then lets go and waits until idle before it reads results. That wait
 * matters: the actions and observers fill variables that belong to the test. Observers also serve
 * as triggers, cancelling a walk at a chosen stroke or blocking inside a notification.
 */
#include "CoreTestSupport.h"
#include "DeviceWorker.h"
#include "Pmc10.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <vector>

namespace {

using Labels = std::vector<std::string>;

// Holds the worker inside an action until the test lets it go, so that what
// waits behind it can be seen.
class Gate {
public:
    // The action refers to this Gate, so the worker must be done with it before the Gate goes out
    // of scope. A Gate serves for one action: setting a promise a second time throws.
    DeviceWorker::Action action()
    {
        return [this](Pmc10&) {
            entered.set_value();
            opened.get_future().wait();
        };
    }
    void waitUntilEntered() { entered.get_future().wait(); }
    void open() { opened.set_value(); }

private:
    std::promise<void> entered;
    std::promise<void> opened;
};

// Records the held keys it is told of, and cancels the action under way at
// the release given.
class KeyRecorder : public WorkerObserver {
public:
    // A count of -1 goes down from there and does not meet 0, so such a recorder just records.
    KeyRecorder(DeviceWorker& worker, int cancelAtRelease)
        : worker(worker)
        , releasesLeft(cancelAtRelease)
    {
        worker.addObserver(*this);
    }
    // Tests declare the recorder after the worker, so it is destroyed first and the reference is
    // still valid here.
    ~KeyRecorder() override { worker.removeObserver(*this); }
    KeyRecorder(const KeyRecorder&) = delete;
    KeyRecorder& operator=(const KeyRecorder&) = delete;

    // Notifications come for other changes too, so presses and releases are found by comparing
    // with the code held last time, 0 meaning no key. The cancel is made from inside the
    // notification, so cancel() would deadlock if it waited for observers to return.
    void stateChanged(const WorkerState& state) override
    {
        if (state.heldKeyCode != 0 && heldCode == 0)
            heldWords.push_back(state.heldKeyWord);
        if (state.heldKeyCode == 0 && heldCode != 0 && --releasesLeft == 0)
            worker.cancel();
        // Updated last, since both checks above need the earlier code.
        heldCode = state.heldKeyCode;
    }

    Labels heldWords;

private:
    DeviceWorker& worker;
    int releasesLeft;
    std::int32_t heldCode = 0;
};

// The device is a member and each test's worker a local, so the worker is gone before the device
// it uses.
class Worker : public ::testing::Test {
protected:
    // Runs after the members are built, so whatever opening the port recorded is dropped.
    void SetUp() override { fakeport::clearEvents(); }
    StreamCapture output{std::cout};
    Pmc10 device{fakeport::open(), fakeport::opener()};
};

TEST_F(Worker, RunsActionsOneAtATimeInTheOrderPostedAndShowsWhatWaits)
{
    DeviceWorker worker(device);
    Gate gate;
    Labels ran;
    worker.post("first", gate.action());
    // Without this wait "first" could still be among the waiting actions when the state is read.
    gate.waitUntilEntered();
    worker.post("MENU", [&ran](Pmc10& d) { ran.push_back("MENU"); d.sendCommand("menu", false); });
    worker.post("ENTER", [&ran](Pmc10& d) { ran.push_back("ENTER"); d.sendCommand("enter", false); });

    const WorkerState during = worker.state();
    EXPECT_EQ(during.running, "first");
    EXPECT_EQ(during.waiting, (Labels{"MENU", "ENTER"}));

    gate.open();
    worker.waitUntilIdle();
    EXPECT_EQ(ran, (Labels{"MENU", "ENTER"}));
    EXPECT_EQ(strokes(fakeport::events()), codesOf("MENU ENTER"));
    const WorkerState after = worker.state();
    EXPECT_EQ(after.running, "");
    EXPECT_TRUE(after.waiting.empty());
    EXPECT_EQ(after.port.mark, PortState::Mark::working);
}

TEST_F(Worker, DroppedActionsNeverRun)
{
    DeviceWorker worker(device);
    Gate gate;
    worker.post("first", gate.action());
    gate.waitUntilEntered();
    worker.post("MENU", [](Pmc10& d) { d.sendCommand("menu", false); });
    // The action under way is past dropping and still ends normally. It writes nothing to the
    // port, so any event at the end would come from the dropped MENU.
    worker.dropWaiting();
    EXPECT_TRUE(worker.state().waiting.empty());
    gate.open();
    worker.waitUntilIdle();
    EXPECT_EQ(fakeport::events(), std::vector<std::string>{});
}

// A cancel ends the walk after the stroke it came in, with the lines idle,
// and leaves the worker ready for the next action, which runs whole.
TEST_F(Worker, CancelEndsTheWalkUnderWayAfterItsStrokeAndTheNextRunsWhole)
{
    DeviceWorker worker(device);
    KeyRecorder recorder(worker, 3);
    worker.post("channel 7", [](Pmc10& d) { d.setPmc10Channel(7); });
    worker.post("EDITPATCHNAME", [](Pmc10& d) { d.sendCommand("editpatchname", false); });
    worker.waitUntilIdle();

    // The third release cancels the channel walk, leaving MENU×3; the other three strokes are
    // EDITPATCHNAME, whole. The recorder's count is below 0 by then, so it does not cancel again.
    EXPECT_EQ(strokes(fakeport::events()), codesOf("MENU×3 MENU ENTER NEXT"));
    EXPECT_EQ(fakeport::events().back(), "w ff");
    EXPECT_EQ(output.text(), "") << "no way back is printed or walked";
}

TEST_F(Worker, NamesTheHeldKeyByTheWordOnItsCap)
{
    DeviceWorker worker(device);
    KeyRecorder recorder(worker, -1);
    worker.post("EDITPATCHNAME", [](Pmc10& d) { d.sendCommand("editpatchname", false); });
    worker.post("0xf9", [](Pmc10& d) { d.sendCommand("0xf9", false); });
    worker.waitUntilIdle();
    // The third stroke of EDITPATCHNAME has the code fb, which NEXT and MENU share, and is shown
    // as MENU. A key sent as a hex code gets its cap's word too: 0xf9 is "0".
    EXPECT_EQ(recorder.heldWords, (Labels{"MENU", "ENTER", "MENU", "0"}));
    EXPECT_EQ(worker.state().heldKeyCode, 0);
}

TEST_F(Worker, APortLostInAnActionIsShownWithItsReason)
{
    DeviceWorker worker(device);
    worker.post("MENU", [](Pmc10& d) {
        // Set inside the action, so the count starts with its own writes: the idle byte goes out
        // and the key code after it fails.
        fakeport::failWritesAfter(1);
        d.sendCommand("menu", false);
    });
    worker.waitUntilIdle();
    const PortState port = worker.state().port;
    EXPECT_EQ(port.mark, PortState::Mark::portLost);
    EXPECT_STREQ(port.markText(), "PORT LOST");
    EXPECT_EQ(port.reason, "lost the port fake: No such device");
    device.reopenPort();
}

// Once armed, blocks inside the next call until let go; counts the calls.
class SlowListener : public WorkerObserver {
public:
    // The exchange lets a single call block, as the promises can be used just once. Until armed,
    // calls pass straight through, because posting may notify on the test's own thread, which
    // would then wait for itself.
    void stateChanged(const WorkerState&) override
    {
        ++calls;
        if (armed && !blocked.exchange(true)) {
            entered.set_value();
            letGo.get_future().wait();
            returned = true;
        }
    }
    std::atomic<int> calls{0};
    std::atomic<bool> armed{false};
    std::atomic<bool> blocked{false};
    std::atomic<bool> returned{false};
    std::promise<void> entered;
    std::promise<void> letGo;
};

TEST_F(Worker, AnObserverRemovedHearsNothingMoreOnceItsCallUnderWayReturns)
{
    DeviceWorker worker(device);
    SlowListener listener;
    worker.addObserver(listener);
    Gate gate;
    worker.post("held", gate.action());
    gate.waitUntilEntered();
    worker.post("MENU", [](Pmc10& d) { d.sendCommand("menu", false); });
    // Only the worker's thread tells from here on: the test posts nothing
    // while the listener blocks.
    listener.armed = true;
    gate.open();
    listener.entered.get_future().wait();
    // Removal runs on another thread because it is expected to wait for the blocked call, and the
    // test's thread must stay free to release that call. Reading returned straight after shows
    // whether the removal waited.
    std::future<bool> removal = std::async(std::launch::async, [&] {
        worker.removeObserver(listener);
        return listener.returned.load();
    });
    listener.letGo.set_value();
    EXPECT_TRUE(removal.get()) << "removal returned while the call was under way";
    // Taken after the removal, so one more notification during ENTER would change the count.
    const int callsAtRemoval = listener.calls;
    worker.post("ENTER", [](Pmc10& d) { d.sendCommand("enter", false); });
    worker.waitUntilIdle();
    EXPECT_EQ(listener.calls, callsAtRemoval);
}

} // namespace
