#include "CoreTestSupport.h"
#include "FrontPanel.h"
#include "PanelWalks.h"

#include <FL/Fl_Window.H>

#include <gtest/gtest.h>

#include <future>

namespace {

using Labels = std::vector<std::string>;

const std::string walkBack = "pause 500 " + codesOf("PREV×3 ENTER PREV ENTER PREV×4 ENTER");
const std::string wayBackText = "PREV PREV PREV ENTER PREV ENTER PREV PREV PREV PREV  ENTER";

// The main window's panel, never shown, over the program's walks; the test's
// thread is the window's thread.
class WalksTest : public ::testing::Test {
protected:
    WalksTest()
    {
        window.end();
        fakeport::clearEvents();
    }

    void clickEnter()
    {
        panel.onPress(220, 120 + menuHeight);
        panel.onRelease(220, 120 + menuHeight);
    }

    StreamCapture output{std::cout};
    PanelWalks walks;
    PanelParts parts{walks};
    Fl_Window window{1, 1};
    FrontPanel panel{parts.context};
};

// The callbacks return at once, while a walk is under way, and what they
// posted runs after it, one walk at a time in the order they came.
TEST_F(WalksTest, ClicksAndMenuItemsDuringAWalkWaitTheirTurn)
{
    HeldWalk held;
    held.postTo(walks.walks);
    clickEnter();
    pickMenuItem(window, "&Compound Commands/&Set PMC10 Device Channel/Channel  2");
    clickEnter();
    EXPECT_EQ(walks.worker.state().running, "held");
    EXPECT_EQ(walks.worker.state().waiting, (Labels{"ENTER", "channel 2", "ENTER"}));
    EXPECT_EQ(fakeport::events(), std::vector<std::string>{});

    held.release();
    walks.waitUntilIdle();
    EXPECT_EQ(strokes(fakeport::events()),
              codesOf("ENTER MENU×4 ENTER×2 NEXT×2 2") + " " + walkBack + " " + codesOf("ENTER"));
    EXPECT_EQ(output.text(), "ENTER\n" + wayBackText + "ENTER\n");
}

// The close box and Exit during a walk: it ends after the stroke it is in,
// with the lines idle, what waits is dropped, and nothing more is posted.
TEST_F(WalksTest, CloseDuringAWalkEndsItAtAStrokeBoundaryAndDropsTheWaitingInput)
{
    EXPECT_FALSE(walks.walks.endAndClose()) << "outside a walk";

    std::promise<void> twoStrokes;
    std::promise<void> closed;
    walks.walks.post("channel 1", [&](Pmc10& device) {
        device.sendCommand("MENU", false);
        device.sendCommand("MENU", false);
        twoStrokes.set_value();
        closed.get_future().wait();
        device.setPmc10Channel(1);
    });
    twoStrokes.get_future().wait();
    pickMenuItem(window, "&Compound Commands/&Set PMC10 Device Channel/Channel  3");
    EXPECT_TRUE(walks.walks.endAndClose());
    EXPECT_EQ(walks.worker.state().waiting, Labels{});
    clickEnter();
    EXPECT_EQ(walks.worker.state().waiting, Labels{}) << "a click posted while closing";
    closed.set_value();
    walks.waitUntilIdle();

    EXPECT_EQ(strokes(fakeport::events()), codesOf("MENU×2"));
    EXPECT_EQ(fakeport::events().back(), "w ff");
    EXPECT_EQ(output.text(), "") << "no way back";
    EXPECT_TRUE(walks.walks.endAndClose()) << "still closing";
}

} // namespace
