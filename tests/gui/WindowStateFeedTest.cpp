#include "CoreTestSupport.h"
#include "FrontPanel.h"
#include "PanelWalks.h"
#include "WindowStateFeed.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace {

// Holds the worker inside the first call that tells of a held key, which
// comes just before the key's code goes out. Nothing may be posted while it
// holds: the post's own call to the observers would wait for it.
class HoldAtFirstKey : public WorkerObserver {
public:
    explicit HoldAtFirstKey(DeviceWorker& worker)
        : worker(worker)
    {
        worker.addObserver(*this);
    }
    ~HoldAtFirstKey() override { worker.removeObserver(*this); }
    HoldAtFirstKey(const HoldAtFirstKey&) = delete;
    HoldAtFirstKey& operator=(const HoldAtFirstKey&) = delete;

    void stateChanged(const WorkerState& state) override
    {
        if (state.heldKeyCode == 0 || holding.exchange(true))
            return;
        held.set_value();
        released.get_future().wait();
    }
    void waitUntilHeld() { held.get_future().wait(); }
    void release() { released.set_value(); }

private:
    DeviceWorker& worker;
    std::atomic<bool> holding{false};
    std::promise<void> held;
    std::promise<void> released;
};

// The main window's panel, never shown, fed with the worker's state as
// keypanel feeds it; the test's thread is the window's thread.
class WindowStateFeedTest : public ::testing::Test {
protected:
    WindowStateFeedTest()
    {
        window.end();
        fakeport::clearEvents();
    }

    void postEditPatchName()
    {
        walks.walks.post("EDITPATCHNAME", [](Pmc10& device) { device.sendCommand("EDITPATCHNAME", false); });
    }

    StreamCapture output{std::cout};
    PanelWalks walks;
    PanelParts parts{walks};
    Fl_Window window{1, 1};
    FrontPanel panel{parts.context};
    int shows = 0;
    WindowStateFeed feed{walks.worker, [this](const WorkerState& state) {
                             ++shows;
                             panel.showState(state);
                         }};
};

// The walk never serves the window's events: the window's own thread does,
// while the worker holds the key.
TEST_F(WindowStateFeedTest, AKeyHeldOnTheWorkersThreadIsLitByTheWindowsThread)
{
    HeldWalk before;
    before.postTo(walks.walks);
    postEditPatchName();
    HoldAtFirstKey hold(walks.worker);
    before.release();
    hold.waitUntilHeld();
    EXPECT_TRUE(PanelWalks::serveUntil([this] { return panel.litKey() == "MENU"; }));
    EXPECT_EQ(fakeport::events(), std::vector<std::string>{"w ff"}) << "the code went out before the key was lit";

    hold.release();
    walks.waitUntilIdle();
    EXPECT_TRUE(PanelWalks::serveUntil([this] { return panel.litKey().empty(); }));
    EXPECT_EQ(strokes(fakeport::events()), codesOf("MENU ENTER NEXT"));
}

// A walk's dozens of states while the window is busy come to one wake-up,
// which shows the latest.
TEST_F(WindowStateFeedTest, StatesThatComeBeforeTheWakeUpIsServedArePassedOver)
{
    postEditPatchName();
    walks.waitUntilIdle();
    EXPECT_EQ(shows, 0);
    Fl::wait(0);
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(panel.litKey(), "");
}

TEST_F(WindowStateFeedTest, AWakeUpLeftWhenTheFeedHasGoneShowsNothing)
{
    int lateShows = 0;
    {
        WindowStateFeed late(walks.worker, [&lateShows](const WorkerState&) { ++lateShows; });
        postEditPatchName();
        walks.waitUntilIdle();
    }
    Fl::wait(0);
    EXPECT_EQ(lateShows, 0);
    EXPECT_EQ(shows, 1) << "the fixture's feed still shows";
}

} // namespace
