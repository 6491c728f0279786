#include "AboutText.h"
#include "CoreTestSupport.h"
#include "FrontPanel.h"
#include "MainMenu.h"
#include "PanelWalks.h"

#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Window.H>

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct MenuRow {
    const char* label; // nullptr ends a level
    int shortcut;
    Fl_Callback* callback;
    int number;        // what the user data points to; 0: no user data
    int flags;
};

const MenuRow expectedMenu[] = {
    {"&File", 0, nullptr, 0, FL_SUBMENU},
    {"&About", 0, about_cb, 0, 0},
    {"&Reopen port", 0, reopen_cb, 0, 0},
    {"&Choose Port…", 0, choosePort_cb, 0, 0},
    {"&Back Up PMC10 Setup…", 0, backup_cb, 0, 0},
    {"Re&store PMC10 Setup…", 0, restore_cb, 0, 0},
    {"E&xit", 0x40071, exit_cb, 0, 0},
    {nullptr, 0, nullptr, 0, 0},
    {"&Compound Commands", 0, nullptr, 0, FL_SUBMENU},
    {"&Set PMC10 Device Channel", 0x40075, nullptr, 0, FL_SUBMENU},
    {"Channel  1", 0x31, channel_cb, 1, 0},
    {"Channel  2", 0x32, channel_cb, 2, 0},
    {"Channel  3", 0x33, channel_cb, 3, 0},
    {"Channel  4", 0x34, channel_cb, 4, 0},
    {"Channel  5", 0x35, channel_cb, 5, 0},
    {"Channel  6", 0x36, channel_cb, 6, 0},
    {"Channel  7", 0x37, channel_cb, 7, 0},
    {"Channel  8", 0x38, channel_cb, 8, 0},
    {"Channel  9", 0x39, channel_cb, 9, 0},
    {"Channel 10", 0x61, channel_cb, 10, 0},
    {"Channel 11", 0x62, channel_cb, 11, 0},
    {"Channel 12", 0x63, channel_cb, 12, 0},
    {"Channel 13", 0x64, channel_cb, 13, 0},
    {"Channel 14", 0x65, channel_cb, 14, 0},
    {"Channel 15", 0x66, channel_cb, 15, 0},
    {"Channel 16", 0x67, channel_cb, 16, 0},
    {nullptr, 0, nullptr, 0, 0},
    {"&Calibrate Pedal", 0, nullptr, 0, FL_SUBMENU | FL_MENU_DIVIDER},
    {"1", 0x31, calibrate_cb, 1, 0},
    {"2", 0x32, calibrate_cb, 2, 0},
    {nullptr, 0, nullptr, 0, 0},
    {"Initiate Midi Data D&ump from PMC10", 0, nullptr, 0, FL_SUBMENU},
    {"Start Midi Data D&ump", 0x50075, dumpStart_cb, 0, 0},
    {"Return from Midi Data D&ump", 0x50072, dumpReturn_cb, 0, 0},
    {nullptr, 0, nullptr, 0, 0},
    {"Reset PMC10 (please backup BEFORE!)", 0, reset_cb, 0, 0},
    {nullptr, 0, nullptr, 0, 0},
    {nullptr, 0, nullptr, 0, 0},
};

void expectMenu(const Fl_Menu_Item* items)
{
    for (std::size_t i = 0; i < std::size(expectedMenu); ++i) {
        const MenuRow& expected = expectedMenu[i];
        const Fl_Menu_Item& item = items[i];
        SCOPED_TRACE("item " + std::to_string(i + 1) + " " + (expected.label ? expected.label : "(end)"));
        if (expected.label)
            EXPECT_STREQ(item.text, expected.label);
        else
            EXPECT_EQ(item.text, nullptr);
        EXPECT_EQ(item.shortcut_, expected.shortcut);
        EXPECT_EQ(item.callback_, expected.callback);
        if (expected.number) {
            ASSERT_NE(item.user_data_, nullptr);
            EXPECT_EQ(*static_cast<const int*>(item.user_data_), expected.number);
        } else {
            EXPECT_EQ(item.user_data_, nullptr);
        }
        EXPECT_EQ(item.flags, expected.flags);
        EXPECT_EQ(item.labeltype_, 0);
        EXPECT_EQ(item.labelfont_, 0);
        EXPECT_EQ(item.labelsize_, 0);
        EXPECT_EQ(item.labelcolor_, 0u);
    }
}

TEST(MainMenu, HasEveryItemInOrder)
{
    expectMenu(mainMenu);
}

TEST(MainMenu, TheMenuBarHoldsItsOwnCopy)
{
    StreamCapture output(std::cout);
    PanelWalks walks;
    PanelParts parts(walks);
    Fl_Window window(1, 1);
    FrontPanel panel(parts.context);
    window.end();
    const auto* menuBar = static_cast<const Fl_Menu_Bar*>(window.child(1));
    EXPECT_NE(menuBar->menu(), mainMenu);
    expectMenu(menuBar->menu());
    EXPECT_EQ(menuBar->menu()->next(2)->label(), nullptr) << "two titles";
}

struct MenuProcedure {
    const char* name;
    const char* path;
    std::string keys;
};

// The main window's panel with its menu bar, built as keypanel builds it but
// never shown; the items are picked as a click picks them.
class MenuBarTest : public ::testing::Test {
protected:
    MenuBarTest()
    {
        window.end();
        fakeport::clearEvents();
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

class MenuAction : public MenuBarTest, public ::testing::WithParamInterface<MenuProcedure> {};

TEST_P(MenuAction, PressesTheProceduresKeys)
{
    pickMenuItem(window, GetParam().path);
    EXPECT_EQ(walked(), GetParam().keys);
}

const std::string walkBack = "pause 500 " + codesOf("PREV×3 ENTER PREV ENTER PREV×4 ENTER");

// The reset asks in a window first: keypanel_gui.reset-question walks it.
INSTANTIATE_TEST_SUITE_P(
    Procedures, MenuAction,
    ::testing::Values(
        MenuProcedure{"Channel1", "&Compound Commands/&Set PMC10 Device Channel/Channel  1",
                      codesOf("MENU×4 ENTER×2 NEXT×2 1") + " " + walkBack},
        MenuProcedure{"Channel16", "&Compound Commands/&Set PMC10 Device Channel/Channel 16",
                      codesOf("MENU×4 ENTER×2 NEXT×2 1 6") + " " + walkBack},
        MenuProcedure{"DumpStart", "&Compound Commands/Initiate Midi Data D&ump from PMC10/Start Midi Data D&ump",
                      codesOf("MENU×4 ENTER×2 NEXT×5 ENTER×2")},
        MenuProcedure{"DumpReturn",
                      "&Compound Commands/Initiate Midi Data D&ump from PMC10/Return from Midi Data D&ump",
                      codesOf("PREV×6 ENTER PREV ENTER PREV×4 ENTER")}),
    [](const ::testing::TestParamInfo<MenuProcedure>& info) { return std::string(info.param.name); });

// Threads are started in the child only.
TEST(MainMenuDeathTest, ExitOutsideAWalkEndsTheProcessWithStatusZero)
{
    EXPECT_EXIT(
        {
            PanelWalks walks;
            PanelParts parts(walks);
            Fl_Window window(1, 1);
            FrontPanel panel(parts.context);
            window.end();
            pickMenuItem(window, "&File/E&xit");
        },
        ::testing::ExitedWithCode(0), "");
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

TEST(AboutText, NamesTheProgramThanksAndKeepsTheRedistributionNote)
{
    const std::string text = aboutText;
    ASSERT_EQ(text.back(), '\n');
    const std::vector<std::string> lines = linesOf(text);
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[0], "Fennowick");
    for (int empty : {3, 7, 14, 15})
        EXPECT_EQ(lines[empty - 1], "") << "line " << empty;
    EXPECT_EQ(lines[4].rfind("Questions/Comments: ", 0), 0u);
    EXPECT_EQ(lines[7], "Many thanks to:");
    for (int thanks = 9; thanks <= 13; ++thanks)
        EXPECT_EQ(lines[thanks - 1].rfind("- ", 0), 0u) << "line " << thanks;
    EXPECT_EQ(lines[15], "The WinIO license allows to redistribute binary versions of WinIO.dll and drivers.");
    EXPECT_EQ(lines[16], "However, these components may only be used in conjunction with this programmer software.");
    EXPECT_FALSE(lines[17].empty());
}

// The message box reads '%' as a format and '@' as a symbol.
TEST(AboutText, HoldsNoFormatOrSymbolMarks)
{
    const std::string text = aboutText;
    EXPECT_EQ(text.find('%'), std::string::npos);
    EXPECT_EQ(text.find('@'), std::string::npos);
}

} // namespace
