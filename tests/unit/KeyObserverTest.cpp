#include "CoreTestSupport.h"
#include "LoggingObserver.h"
#include "Pmc10.h"

#include <gtest/gtest.h>

namespace {

class KeyObserverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        made = fakeport::device();
        device = made.get();
        device->setKeyObserver(&observer);
        fakeport::clearEvents();
    }
    void TearDown() override { device->setKeyObserver(nullptr); }

    std::unique_ptr<Pmc10> made;
    Pmc10* device = nullptr;
    LoggingObserver observer;
};

// The press is reported before the code goes out and the release after the
// idle byte, so the hold itself stays the only wait between them.
TEST_F(KeyObserverTest, APressIsReportedAroundTheHoldAndTheRestIsNoKey)
{
    device->sendKey(0xFB);
    EXPECT_EQ(fakeport::events(), (std::vector<std::string>{"w ff", "pressed fb", "w fb", "s 15", "w ff", "released",
                                                            "w ff", "w ff", "s 15", "w ff"}));
}

TEST_F(KeyObserverTest, EveryStrokeOfAWalkIsReportedInOrder)
{
    StreamCapture output(std::cout);
    device->sendCommand("editpatch", false);
    device->sendCommand("0x05", false);
    std::string calls;
    for (const std::string& event : fakeport::events())
        if (event[0] == 'p' || event[0] == 'r')
            calls += event + ";";
    EXPECT_EQ(calls, "pressed fb;released;pressed 05;released;");
}

// Each stroke is named by the word it comes from, inside compound commands
// and on the way back too; a word that presses nothing is not named.
TEST_F(KeyObserverTest, EveryStrokeIsNamedByItsWordJustBeforeItsPress)
{
    StreamCapture errors(std::cerr);
    device->sendCommand("editpatchname", true);
    device->sendCommand("bogus", true);
    device->sendCommand("0xfb", true);
    device->returnToPerformanceMode();
    const std::vector<std::string>& events = fakeport::events();
    std::string words;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i].compare(0, 5, "word ") != 0)
            continue;
        words += events[i].substr(5) + " ";
        ASSERT_LT(i + 2, events.size());
        EXPECT_EQ(events[i + 1], "w ff");
        EXPECT_EQ(events[i + 2].compare(0, 8, "pressed "), 0) << events[i] << " is not pressed next";
    }
    EXPECT_EQ(words, "MENU ENTER NEXT 0XFB PREV PREV PREV ENTER PREV ENTER ");
}

TEST_F(KeyObserverTest, PressingTheIdleCodeHoldsNoKey)
{
    device->pressKey(0xFF);
    device->releaseKeys();
    EXPECT_EQ(fakeport::events(), (std::vector<std::string>{"w ff", "w ff", "s 15", "w ff", "w ff"}));
}

TEST_F(KeyObserverTest, WithoutAnObserverOnlyThePortIsWritten)
{
    device->setKeyObserver(nullptr);
    device->sendKey(0xF3);
    EXPECT_EQ(strokes(fakeport::events()), "f3");
}

} // namespace
