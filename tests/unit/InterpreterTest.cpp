/*
 * Tests how command words become key strokes, warnings and the recorded way back. The fixture
 * gives every test a fresh device on a fake port; send() passes words to it, keeps what was
 * printed and returns the strokes. Recorded words build up a path of undoing keys inside the
 * device, which returnToPerformanceMode walks and empties. Tests that look at a second walk
 * therefore clear the events first, as strokes otherwise add up.
 */
#include "CoreTestSupport.h"
#include "Pmc10.h"
#include "Vocabulary.h"

#include <gtest/gtest.h>

namespace {

class Interpreter : public ::testing::Test {
protected:
    void SetUp() override
    {
        made = fakeport::device();
        device = made.get();
        device->setKeyObserver(&telling);
        fakeport::clearEvents();
    }

    // Sends the words and gives what reached the port and the warnings.
    std::string send(const std::vector<std::string>& words, bool record = false)
    {
        // The captures last for this call, so the warnings and output kept are those of these
        // words alone. The strokes returned cover everything since the events were last cleared.
        StreamCapture error(std::cerr);
        StreamCapture output(std::cout);
        for (const std::string& word : words)
            device->sendCommand(word, record);
        warnings = error.text();
        printed = output.text();
        return strokes(fakeport::events());
    }

    std::string printedPath()
    {
        return device->returnPathText();
    }

    void TearDown() override
    {
        // Leaves the way back empty for the next test.
        device->returnToPerformanceMode();
    }

    // Declared before the device, so it is destroyed after it and the device's pointer to it stays
    // valid throughout.
    ConsoleTelling telling;
    std::unique_ptr<Pmc10> made;
    Pmc10* device = nullptr;
    std::string warnings;
    std::string printed;
};

struct WordCase {
    const char* word;
    const char* keys;     // what reaches the port, as strokes() shows it
    const char* warning;  // the text between the angle brackets, or nullptr
};

// Adds the parameter to the Interpreter fixture, which stays usable for plain TEST_F cases.
class SingleWord : public Interpreter, public ::testing::WithParamInterface<WordCase> {};

// knowsWord, which a script's check asks, answers as sending the word would.
TEST_P(SingleWord, IsSentOrWarnedAbout)
{
    const WordCase& c = GetParam();
    EXPECT_EQ(send({c.word}), c.keys);
    EXPECT_EQ(warnings, c.warning ? "WARNING: unknown command: <" + std::string(c.warning) + ">\n" : "");
    EXPECT_EQ(printed, "");
    EXPECT_EQ(vocabulary::knowsWord(c.word), c.warning == nullptr);
}

// A hex word is sent if it has one or two hex digits and is not zero: "0x5" gives 05, while
// "0x1fb", "0x1g" and "0x0" are refused whole. Warnings show the word in upper case, but a byte
// outside ASCII such as \xe9 stays as it was.
INSTANTIATE_TEST_SUITE_P(
    Words, SingleWord,
    ::testing::Values(WordCase{"MENU", "fb", nullptr}, WordCase{"menu", "fb", nullptr},
                      WordCase{"Menu", "fb", nullptr}, WordCase{"next", "fb", nullptr},
                      WordCase{"9", "f0", nullptr}, WordCase{"mode", "f0", nullptr}, WordCase{"0", "f9", nullptr},
                      WordCase{"enter", "f3", nullptr}, WordCase{"n-off", "fc", nullptr},
                      WordCase{"0xfb", "fb", nullptr}, WordCase{"0XFB", "fb", nullptr},
                      WordCase{"0x05", "05", nullptr}, WordCase{"0x5", "05", nullptr},
                      WordCase{"0x1fb", "", "0X1FB"}, WordCase{"0xfb0", "", "0XFB0"}, WordCase{"0xfff", "", "0XFFF"},
                      WordCase{"0x1g", "", "0X1G"}, WordCase{"0xf7q", "", "0XF7Q"}, WordCase{"0X", "", "0X"},
                      WordCase{"0X00", "", "0X00"}, WordCase{"0x0", "", "0X0"},
                      WordCase{"0xq7", "", "0XQ7"}, WordCase{"foo", "", "FOO"}, WordCase{"", "", ""},
                      WordCase{"MENU NEXT", "", "MENU NEXT"}, WordCase{"editpatchname", "fb f3 fb", nullptr},
                      WordCase{"pmcchannel", "", "PMCCHANNEL"}, WordCase{"\xe9menu", "", "\xe9MENU"}));

TEST_F(Interpreter, UnknownWordDoesNotStopTheWordsAfterIt)
{
    EXPECT_EQ(send({"menu", "bogus", "enter"}), "fb f3");
    EXPECT_EQ(warnings, "WARNING: unknown command: <BOGUS>\n");
}

TEST_F(Interpreter, RecordingPutsTheUndoingKeysInFront)
{
    EXPECT_EQ(send({"MENU", "NEXT", "ENTER", "NEXT"}, true), "fb fb f3 fb");
    // Each MENU or NEXT puts PREV in front and ENTER puts "PREV ENTER" there. The four words thus
    // give PREV, PREV PREV, PREV ENTER PREV PREV and lastly PREV PREV ENTER PREV PREV. The closing
    // ENTER, after two blanks, is there even on an empty path.
    EXPECT_EQ(printedPath(), "PREV PREV ENTER PREV PREV  ENTER");

    fakeport::clearEvents();
    device->returnToPerformanceMode();
    EXPECT_EQ(strokes(fakeport::events()), "pause 500 " + codesOf("PREV PREV ENTER PREV PREV ENTER"));
    EXPECT_EQ(printedPath(), " ENTER");
}

TEST_F(Interpreter, RecordingDecidesOnTheWholeCode)
{
    // 0x0b ends in the same digit as 0xfb but records nothing, and neither do PREV and 5. The path
    // comes from 0xfb and 0xf3 alone.
    send({"0xfb", "0x0b", "prev", "5", "0xf3"}, true);
    EXPECT_EQ(printedPath(), "PREV ENTER PREV  ENTER");
}

TEST_F(Interpreter, SendingWithoutRecordingLeavesThePathAlone)
{
    send({"menu"}, true);
    send({"menu", "enter"}, false);
    EXPECT_EQ(printedPath(), "PREV  ENTER");
}

TEST_F(Interpreter, CompoundCommandRecordsLikeItsKeysSentOneByOne)
{
    send({"PMC10CHANNEL"}, true);
    const std::string compound = printedPath();
    // Walking back empties the path, so the second recording starts from the same point as the
    // first.
    device->returnToPerformanceMode();
    send({"MENU", "MENU", "MENU", "MENU", "ENTER", "ENTER", "NEXT", "NEXT"}, true);
    EXPECT_EQ(printedPath(), compound);
    EXPECT_EQ(compound, "PREV PREV PREV ENTER PREV ENTER PREV PREV PREV PREV  ENTER");
}

TEST_F(Interpreter, ReturnOnAnEmptyPathPausesAndPressesEnter)
{
    // The second round shows that a return on an empty path leaves it empty and behaves the same
    // again.
    for (int call = 0; call < 2; ++call) {
        fakeport::clearEvents();
        device->returnToPerformanceMode();
        EXPECT_EQ(strokes(fakeport::events()), "pause 500 f3");
    }
    EXPECT_EQ(printedPath(), " ENTER");
}

} // namespace
