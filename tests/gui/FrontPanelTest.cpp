#include "CoreTestSupport.h"
#include "FrontPanel.h"
#include "PanelWalks.h"
#include "WorkerState.h"

#include <FL/Fl.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Tooltip.H>
#include <FL/Fl_Window.H>

#include <gtest/gtest.h>

namespace {

// A main window with its panel, built as the program builds it but never
// shown; what a click posts is read once the worker has walked it.
class FrontPanelTest : public ::testing::Test {
protected:
    FrontPanelTest()
    {
        window.end();
        fakeport::clearEvents();
    }

    // Click positions are main-window coordinates: the picture starts 30 lower.
    void click(int pictureX, int pictureY) { drag(pictureX, pictureY, pictureX, pictureY); }
    void drag(int fromX, int fromY, int toX, int toY)
    {
        panel.onPress(fromX, fromY + menuHeight);
        panel.onRelease(toX, toY + menuHeight);
    }

    std::string walked()
    {
        walks.waitUntilIdle();
        return strokes(fakeport::events());
    }

    StreamCapture output{std::cout};
    PanelWalks walks;
    PanelParts parts{walks};
    Fl_Window window{1, 1};
    FrontPanel panel{parts.context};
};

TEST_F(FrontPanelTest, BuildsTheMenuBarBesideItself)
{
    EXPECT_EQ(output.text(), "") << "the program prints the port's status line";
    ASSERT_EQ(window.children(), 2);
    EXPECT_EQ(window.child(0), &panel);
    auto* menuBar = dynamic_cast<Fl_Menu_Bar*>(window.child(1));
    ASSERT_NE(menuBar, nullptr);
    EXPECT_EQ(menuBar->x(), 0);
    EXPECT_EQ(menuBar->y(), 0);
    EXPECT_EQ(menuBar->w(), 640);
    EXPECT_EQ(menuBar->h(), 30);
    EXPECT_EQ(menuBar->label(), nullptr);
    EXPECT_EQ(menuBar->user_data(), &parts.context) << "the items' callbacks find their context there";
}

TEST_F(FrontPanelTest, LoadPictureTakesThePicturesSizeAndKeepsThePosition)
{
    panel.position(0, menuHeight);
    EXPECT_EQ(panel.image(), nullptr);
    panel.loadPicture();
    ASSERT_NE(panel.image(), nullptr);
    EXPECT_EQ(panel.image()->w(), 300);
    EXPECT_EQ(panel.image()->h(), 425);
    EXPECT_EQ(panel.w(), 300);
    EXPECT_EQ(panel.h(), 425);
    EXPECT_EQ(panel.y(), menuHeight);
    EXPECT_EQ(panel.box(), FL_NO_BOX);
}

TEST_F(FrontPanelTest, FillsOneAreaPerKeyIdentifiedByColumnAndRow)
{
    const std::map<int, std::string> expected = {
        {0, "SET"},  {10, "MENU"}, {20, "ENTER"},
        {1, "BANK"}, {11, "SEND"}, {21, "0"},
        {2, "1"},    {12, "2"},    {22, "3"},
        {3, "4"},    {13, "5"},    {23, "6"},
        {4, "7"},    {14, "8"},    {24, "9"},
    };
    EXPECT_EQ(panel.areas(), expected);
}

TEST_F(FrontPanelTest, PictureCoordinatesAreTheWindowsLessTheMenuStrip)
{
    panel.position(0, 100); // the offset is fixed, not the panel's position
    const FrontPanel::Point point = FrontPanel::toPictureCoords(17, 45);
    EXPECT_EQ(point.x, 17);
    EXPECT_EQ(point.y, 15);
}

struct KeyAtCase {
    int x;
    int y;
    const char* word;
};

class KeyAt : public FrontPanelTest, public ::testing::WithParamInterface<KeyAtCase> {};

TEST_P(KeyAt, FindsTheKeyOfTheTruncatedGrid)
{
    EXPECT_EQ(panel.keyAt(GetParam().x, GetParam().y), GetParam().word) << GetParam().x << "," << GetParam().y;
}

// Corners of every area, the margins the truncation adds, and points just outside.
INSTANTIATE_TEST_SUITE_P(
    Areas, KeyAt,
    ::testing::Values(KeyAtCase{10, 120, "SET"}, KeyAtCase{130, 70, "MENU"}, KeyAtCase{260, 120, ""},
                      KeyAtCase{130, 310, ""},
                      KeyAtCase{0, 63, "SET"}, KeyAtCase{115, 141, "SET"}, KeyAtCase{116, 63, "MENU"},
                      KeyAtCase{183, 141, "MENU"}, KeyAtCase{184, 63, "ENTER"}, KeyAtCase{251, 141, "ENTER"},
                      KeyAtCase{0, 142, "BANK"}, KeyAtCase{115, 181, "BANK"}, KeyAtCase{116, 142, "SEND"},
                      KeyAtCase{183, 181, "SEND"}, KeyAtCase{184, 142, "0"}, KeyAtCase{251, 181, "0"},
                      KeyAtCase{0, 182, "1"}, KeyAtCase{150, 200, "2"}, KeyAtCase{251, 221, "3"},
                      KeyAtCase{0, 222, "4"}, KeyAtCase{150, 240, "5"}, KeyAtCase{251, 261, "6"},
                      KeyAtCase{0, 262, "7"}, KeyAtCase{150, 280, "8"}, KeyAtCase{251, 301, "9"},
                      KeyAtCase{0, 62, ""}, KeyAtCase{251, 62, ""}, KeyAtCase{252, 63, ""}, KeyAtCase{252, 301, ""},
                      KeyAtCase{0, 302, ""}, KeyAtCase{251, 302, ""}, KeyAtCase{299, 0, ""},
                      KeyAtCase{299, 424, ""}, KeyAtCase{0, 0, ""}, KeyAtCase{150, -15, ""},
                      KeyAtCase{-30, 120, ""}));

TEST_F(FrontPanelTest, AClickOnAKeyPrintsItsWordAndPressesItOnRelease)
{
    panel.onPress(220, 120 + menuHeight);
    EXPECT_EQ(walked(), "");
    panel.onRelease(220, 120 + menuHeight);
    EXPECT_EQ(walked(), codesOf("ENTER"));
    EXPECT_EQ(output.text(), "ENTER\n");
}

TEST_F(FrontPanelTest, PressAndReleaseOnDifferentPlacesSendNothing)
{
    drag(82, 202, 150, 202);   // from 1 onto 2
    drag(260, 120, 150, 242);  // from outside onto 5
    click(260, 120);
    click(130, 310);
    panel.onRelease(150, 242 + menuHeight); // a release without a press on a key
    EXPECT_EQ(walked(), "");
    EXPECT_EQ(output.text(), "");
}

TEST_F(FrontPanelTest, ANewPressReplacesOneWhoseReleaseWentElsewhere)
{
    panel.onPress(82, 202 + menuHeight); // 1, released outside the panel, unseen
    click(150, 282);                     // 8
    click(150, 282);
    EXPECT_EQ(walked(), codesOf("8×2"));
    EXPECT_EQ(output.text(), "8\n8\n");
}

// Pointer motion alone is claimed, for the tooltips: the menu bar's
// shortcuts and the window's clicks must still pass the panel by.
TEST_F(FrontPanelTest, HandleWatchesPressAndReleaseButNeverClaimsAClickOrAKey)
{
    Fl::e_x = 10;
    Fl::e_y = 120 + menuHeight;
    EXPECT_EQ(panel.handle(FL_PUSH), 0);
    EXPECT_EQ(panel.handle(FL_DRAG), 0);
    EXPECT_EQ(panel.handle(FL_RELEASE), 0);
    for (int event : {FL_LEAVE, FL_FOCUS, FL_KEYBOARD, FL_SHORTCUT})
        EXPECT_EQ(panel.handle(event), 0) << "event " << event;
    for (int event : {FL_ENTER, FL_MOVE})
        EXPECT_EQ(panel.handle(event), 1) << "event " << event;
    EXPECT_EQ(walked(), codesOf("SET"));
    EXPECT_EQ(output.text(), "SET\n");
}

struct TooltipCase {
    int x;
    int y;
    const char* tooltip; // nullptr: none
};

class Tooltip : public FrontPanelTest, public ::testing::WithParamInterface<TooltipCase> {};

TEST_P(Tooltip, NamesBothWordsOfTheKeyUnderThePointer)
{
    const char* tooltip = panel.tooltipAt(GetParam().x, GetParam().y);
    if (GetParam().tooltip)
        EXPECT_STREQ(tooltip, GetParam().tooltip);
    else
        EXPECT_EQ(tooltip, nullptr) << tooltip;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Tooltip,
    ::testing::Values(TooltipCase{82, 122, "+ / SET"}, TooltipCase{150, 122, "NEXT / MENU"},
                      TooltipCase{218, 122, "ENTER"}, TooltipCase{82, 162, "- / BANK"},
                      TooltipCase{150, 162, "PREV / SEND"}, TooltipCase{218, 162, "0"},
                      TooltipCase{82, 202, "PC / 1"}, TooltipCase{150, 202, "CC / 2"},
                      TooltipCase{218, 202, "N-ON / 3"}, TooltipCase{82, 242, "KP / 4"},
                      TooltipCase{150, 242, "CP / 5"}, TooltipCase{218, 242, "N-OFF / 6"},
                      TooltipCase{82, 282, "PB / 7"}, TooltipCase{150, 282, "SYS / 8"},
                      TooltipCase{218, 282, "MODE / 9"}, TooltipCase{260, 120, nullptr},
                      TooltipCase{130, 310, nullptr}));

TEST_F(FrontPanelTest, PointerMotionOverAKeyMakesThePanelTheTooltipsWidget)
{
    panel.position(0, menuHeight);
    Fl_Tooltip::current(nullptr);
    Fl::e_x = 150;
    Fl::e_y = 122 + menuHeight;
    EXPECT_EQ(panel.handle(FL_MOVE), 1);
    EXPECT_EQ(Fl_Tooltip::current(), &panel);
}

struct LitCase {
    std::int32_t code;
    const char* word;
};

class LitKey : public FrontPanelTest, public ::testing::WithParamInterface<LitCase> {};

TEST_P(LitKey, TheStateShownLightsTheCapOfTheHeldKeyAndNoMoreThanOne)
{
    WorkerState state;
    state.heldKeyCode = 0xF9; // 0 first, which every case must put out
    panel.showState(state);
    state.heldKeyCode = GetParam().code;
    panel.showState(state);
    EXPECT_EQ(panel.litKey(), GetParam().word);
    state.heldKeyCode = 0;
    panel.showState(state);
    EXPECT_EQ(panel.litKey(), "");
}

// Every key of the panel, a second name of one, and codes that are no key.
INSTANTIATE_TEST_SUITE_P(
    Codes, LitKey,
    ::testing::Values(LitCase{0xF7, "SET"}, LitCase{0xFB, "MENU"}, LitCase{0xF3, "ENTER"}, LitCase{0xFD, "BANK"},
                      LitCase{0xF5, "SEND"}, LitCase{0xF9, "0"}, LitCase{0xF1, "1"}, LitCase{0xFE, "2"},
                      LitCase{0xF6, "3"}, LitCase{0xFA, "4"}, LitCase{0xF2, "5"}, LitCase{0xFC, "6"},
                      LitCase{0xF4, "7"}, LitCase{0xF8, "8"}, LitCase{0xF0, "9"}, LitCase{0x05, ""},
                      LitCase{0xFF, ""}, LitCase{0x1FB, ""}, LitCase{0, ""}),
    [](const ::testing::TestParamInfo<LitCase>& info) { return "Code" + std::to_string(info.param.code); });

TEST_F(FrontPanelTest, TheStateShownMarksAPortThatCannotBeUsed)
{
    WorkerState state;
    state.port.mark = PortState::Mark::working;
    state.port.name = "/dev/parport0";
    panel.showState(state);
    EXPECT_EQ(panel.portMark(), nullptr);
    state.port.mark = PortState::Mark::portLost;
    panel.showState(state);
    EXPECT_STREQ(panel.portMark(), "PORT LOST");
    state.port.mark = PortState::Mark::noPort;
    panel.showState(state);
    EXPECT_STREQ(panel.portMark(), "NO PORT");
}

TEST_F(FrontPanelTest, OnlyOneKeyIsLitAndAnUnknownCodePutsItOut)
{
    panel.lightKey(0xFB);
    EXPECT_EQ(panel.litKey(), "MENU");
    panel.lightKey(0xF0);
    EXPECT_EQ(panel.litKey(), "9");
    panel.lightKey(0x05);
    EXPECT_EQ(panel.litKey(), "");
}

} // namespace
