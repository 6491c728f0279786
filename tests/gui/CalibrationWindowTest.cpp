#include "CalibrationWindow.h"
#include "CoreTestSupport.h"
#include "PanelWalks.h"
#include "Pmc10.h"

#include <FL/Fl_Button.H>

#include <gtest/gtest.h>

namespace {

const std::string endPedal1 = codesOf("PREV×5 ENTER PREV×8 ENTER PREV×4 ENTER");
const std::string endPedal2 = codesOf("PREV×6 ENTER PREV×8 ENTER PREV×4 ENTER");

// Built but never shown: the steps are driven by activating the button, and
// the keys they post are read once the worker has walked them.
class CalibrationWindowTest : public ::testing::Test {
protected:
    CalibrationWindowTest() { fakeport::clearEvents(); }

    Fl_Button& button() { return *static_cast<Fl_Button*>(window.child(0)); }
    std::string label() { return button().label(); }
    void click() { button().do_callback(); }
    std::string sent()
    {
        panel.waitUntilIdle();
        const std::string keys = strokes(fakeport::events());
        fakeport::clearEvents();
        return keys;
    }

    PanelWalks panel;
    CalibrationWindow window{panel.walks};
};

TEST_F(CalibrationWindowTest, IsASmallWindowWithOneEngravedButton)
{
    EXPECT_STREQ(window.label(), "Sample application");
    EXPECT_EQ(window.w(), 370);
    EXPECT_EQ(window.h(), 215);
    ASSERT_EQ(window.children(), 1);
    EXPECT_EQ(button().x(), 55);
    EXPECT_EQ(button().y(), 67);
    EXPECT_EQ(button().w(), 270);
    EXPECT_EQ(button().h(), 93);
    EXPECT_EQ(button().box(), FL_ENGRAVED_BOX);
    EXPECT_EQ(button().down_box(), FL_ENGRAVED_BOX);
    EXPECT_EQ(label(), "Press pedal % down then click me");
    EXPECT_EQ(Fl_Group::current(), nullptr) << "the window's group was left open";
    EXPECT_EQ(sent(), "");
}

TEST_F(CalibrationWindowTest, TwoClicksTakeDownAndUpThenWalkBack)
{
    window.start(2);
    EXPECT_EQ(label(), "Press pedal 2 down then click me");
    EXPECT_EQ(sent(), "");

    click();
    EXPECT_EQ(label(), "Press pedal 2 up then click me");
    EXPECT_EQ(sent(), codesOf("ENTER"));

    click();
    EXPECT_EQ(label(), "Press pedal 2 up then click me") << "the last prompt stays";
    EXPECT_EQ(sent(), codesOf("ENTER") + " " + endPedal2);

    click(); // counted from the start again
    EXPECT_EQ(label(), "Press pedal 2 up then click me");
    EXPECT_EQ(sent(), codesOf("ENTER"));
}

// The prompt moves on with each click, while the steps wait their turn.
TEST_F(CalibrationWindowTest, ClicksDuringAWalkAreTakenInTurnAfterIt)
{
    window.start(1);
    HeldWalk walk;
    walk.postTo(panel.walks);
    click();
    EXPECT_EQ(label(), "Press pedal 1 up then click me");
    click();
    EXPECT_EQ(panel.worker.state().waiting,
              (std::vector<std::string>{"pedal 1 calibration: down", "pedal 1 calibration: up"}));
    EXPECT_EQ(strokes(fakeport::events()), "");
    walk.release();
    EXPECT_EQ(sent(), codesOf("ENTER ENTER") + " " + endPedal1);
}

TEST_F(CalibrationWindowTest, StartingAgainHalfwayBeginsWithTheDownPosition)
{
    window.start(2);
    click();
    sent();

    window.start(1);
    EXPECT_EQ(label(), "Press pedal 1 down then click me");
    click();
    EXPECT_EQ(sent(), codesOf("ENTER"));
    EXPECT_EQ(label(), "Press pedal 1 up then click me");
    click();
    EXPECT_EQ(sent(), codesOf("ENTER") + " " + endPedal1);
}

TEST_F(CalibrationWindowTest, UpdatePromptShowsTheCurrentStepsPrompt)
{
    window.start(1);
    window.clicked();
    sent();
    window.updatePrompt();
    EXPECT_EQ(label(), "Press pedal 1 up then click me");
    EXPECT_NE(button().label(), nullptr);
}

} // namespace
