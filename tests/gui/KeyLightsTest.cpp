#include "CoreTestSupport.h"
#include "FrontPanel.h"
#include "KeyLights.h"
#include "MainMenu.h"
#include "Pmc10.h"

#include <FL/Fl_Window.H>

#include <gtest/gtest.h>

namespace {

// The panel of a main window never shown, with the lights watching the
// device; every time events would be served, the test sees the state then.
class KeyLightsTest : public ::testing::Test {
protected:
    KeyLightsTest()
    {
        window.end();
        device.setKeyObserver(&lights);
        fakeport::clearEvents();
    }
    ~KeyLightsTest() override { device.setKeyObserver(nullptr); }

    // What a served event sees: the lit key and the last port event.
    void serve()
    {
        const std::vector<std::string>& events = fakeport::events();
        served.push_back("lit '" + panel.litKey() + "' after " + (events.empty() ? "nothing" : events.back()));
        if (onServe)
            onServe();
    }

    StreamCapture output{std::cout};
    Fl_Window window{1, 1};
    FrontPanel panel;
    Pmc10& device = *Pmc10::instance();
    std::vector<std::string> served;
    std::function<void()> onServe;
    KeyLights lights{panel, [this] { serve(); }};
};

struct LitCase {
    std::int32_t code;
    const char* word;
};

class LitKey : public KeyLightsTest, public ::testing::WithParamInterface<LitCase> {};

TEST_P(LitKey, LightsTheCapOfTheCodeAndNoMoreThanOne)
{
    lights.keyPressed(0xF9); // 0 first, which every case must put out
    lights.keyPressed(GetParam().code);
    EXPECT_EQ(panel.litKey(), GetParam().word);
    EXPECT_TRUE(served.empty()) << "events served while a key is held";
    lights.keyReleased();
    EXPECT_EQ(panel.litKey(), "");
    EXPECT_EQ(served.size(), 1u);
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

TEST_F(KeyLightsTest, AWalkLightsEachKeyWhileHeldAndServesEventsBetweenStrokes)
{
    device.sendCommand("editpatch", false);
    device.sendCommand("enter", false);
    EXPECT_EQ(served, (std::vector<std::string>{"lit '' after w ff", "lit '' after w ff"}));
    EXPECT_EQ(strokes(fakeport::events()), codesOf("MENU ENTER"));
}

// A click and a shortcut served in the middle of a channel walk wait for it:
// their strokes follow the walk back, and no walk runs inside another.
TEST_F(KeyLightsTest, InputServedDuringAWalkRunsAfterItInOrder)
{
    int channel = 2;
    onServe = [&] {
        onServe = nullptr;
        panel.onPress(220, 120 + menuHeight); // ENTER
        panel.onRelease(220, 120 + menuHeight);
        channel_cb(nullptr, &channel);
        EXPECT_EQ(fakeport::events(), (std::vector<std::string>{"w ff", "w fb", "s 15", "w ff"}))
            << "an input ran inside the walk";
    };
    int first = 1;
    channel_cb(nullptr, &first);

    const std::string walkBack = "pause 500 " + codesOf("PREV×3 ENTER PREV ENTER PREV×4 ENTER");
    EXPECT_EQ(strokes(fakeport::events()), codesOf("MENU×4 ENTER×2 NEXT×2 1") + " " + walkBack + " "
                                               + codesOf("ENTER MENU×4 ENTER×2 NEXT×2 2") + " " + walkBack);
    const std::string wayBack = "PREV PREV PREV ENTER PREV ENTER PREV PREV PREV PREV  ENTER";
    EXPECT_EQ(output.text(), "WinIo initialization ok.\n" + wayBack + "ENTER\n" + wayBack);
}

} // namespace
