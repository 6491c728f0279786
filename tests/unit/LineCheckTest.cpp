// The one check of a line of words, before any key: a script checks each of
// its lines with it, keysend its command line.

#include "FakePort.h"
#include "LineCheck.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

bool operator==(const LineProblem& a, const LineProblem& b)
{
    return std::tie(a.kind, a.word, a.message) == std::tie(b.kind, b.word, b.message);
}

void PrintTo(const LineProblem& problem, std::ostream* out)
{
    *out << "kind " << static_cast<int>(problem.kind) << " word '" << problem.word << "': " << problem.message;
}

namespace {

using Kind = LineProblem::Kind;
using Words = std::vector<std::string>;

struct LineCase {
    const char* name;
    Words words;
    std::vector<LineProblem> problems;
    bool inputHoldsScript = false;
};

void PrintTo(const LineCase& c, std::ostream* out)
{
    *out << c.name;
}

class LineCheck : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineCheck, NamesEveryProblemWithoutOpeningThePort)
{
    const LineCase& c = GetParam();
    EXPECT_EQ(problemsWithLine(c.words, c.inputHoldsScript), c.problems);
    EXPECT_EQ(fakeport::initialisations(), 0);
}

const std::string channel = "a channel number from 1 to 16";
const std::string pedal = "a pedal number, 1 or 2";

const LineCase goodLines[] = {
    {"KeyWordsInAnyCase", {"menu", "Next", "ENTER", "-", "+", "5"}, {}},
    {"HexBytes", {"0xfb", "0X1f", "0x05", "0x5"}, {}},
    {"CompoundWords", {"editpatchname", "ENDCALIBRATEPEDAL2"}, {}},
    {"RecordedWalk", {"r", "editpatchname"}, {}},
    {"RecordWordAlone", {"Rd"}, {}},
    {"Channel", {"pmcchannel", "16"}, {}},
    {"ChannelWithLeadingZeros", {"PMCCHANNEL", "007"}, {}},
    {"Listings", {"commands"}, {}},
    {"CalibrationFromAFile", {"calibratepedal", "2"}, {}},
    {"StartFromStandardInput", {"startcalibratepedal", "1"}, {}, true},
};
INSTANTIATE_TEST_SUITE_P(Good, LineCheck, ::testing::ValuesIn(goodLines),
                         [](const auto& info) { return info.param.name; });

const LineCase wordProblems[] = {
    {"Typo", {"menu", "nxt", "enter"}, {{Kind::unknownWord, "nxt", "unknown command: <NXT>"}}},
    {"TyposAfterR", {"r", "editpatchnam", "foo"},
     {{Kind::unknownWord, "editpatchnam", "unknown command: <EDITPATCHNAM>"},
      {Kind::unknownWord, "foo", "unknown command: <FOO>"}}},
    {"HexZeroAndNoDigits", {"0x00", "0X"},
     {{Kind::unknownWord, "0x00", "unknown command: <0X00>"}, {Kind::unknownWord, "0X", "unknown command: <0X>"}}},
    {"HexWithMoreThanTheByte", {"0x1g", "0xfb0"},
     {{Kind::unknownWord, "0x1g", "unknown command: <0X1G>"}, {Kind::unknownWord, "0xfb0", "unknown command: <0XFB0>"}}},
    {"BlankInsideAWord", {"menu next"}, {{Kind::unknownWord, "menu next", "unknown command: <MENU NEXT>"}}},
    {"OptionLikeWord", {"--help"}, {{Kind::unknownWord, "--help", "unknown command: <--HELP>"}}},
    {"NoPedal3", {"endcalibratepedal3"}, {{Kind::unknownWord, "endcalibratepedal3", "unknown command: <ENDCALIBRATEPEDAL3>"}}},
    {"RecordWordLater", {"menu", "r", "RD"},
     {{Kind::misplacedWord, "r", "r must be the first word of its line"},
      {Kind::misplacedWord, "RD", "RD must be the first word of its line"}}},
    {"SpecialWordLater", {"r", "Cable", "pmcchannel", "5"},
     {{Kind::misplacedWord, "Cable", "Cable must be the first word of its line"},
      {Kind::misplacedWord, "pmcchannel", "pmcchannel must be the first word of its line"}}},
    {"NearlySpecial", {"cables"}, {{Kind::unknownWord, "cables", "unknown command: <CABLES>"}}},
};
INSTANTIATE_TEST_SUITE_P(Words, LineCheck, ::testing::ValuesIn(wordProblems),
                         [](const auto& info) { return info.param.name; });

LineCase malformedChannel(const char* name, const std::string& text)
{
    return {name, {"pmcchannel", text}, {{Kind::malformedNumber, text, "pmcchannel needs " + channel + ", not " + text}}};
}

const LineCase numberProblems[] = {
    {"ChannelMissing", {"pmcchannel"}, {{Kind::missingNumber, "", "pmcchannel needs " + channel + " after it"}}},
    malformedChannel("ChannelInLetters", "five"),
    malformedChannel("ChannelWithLettersAfter", "12abc"),
    malformedChannel("ChannelWithSign", "+3"),
    malformedChannel("ChannelNegative", "-1"),
    malformedChannel("ChannelWithBlank", " 5"),
    malformedChannel("ChannelEmpty", ""),
    malformedChannel("ChannelBeyond32Bits", "4294967301"),
    {"ChannelZero", {"pmcchannel", "000"}, {{Kind::numberOutOfRange, "000", "pmcchannel needs " + channel + ", not 000"}}},
    {"ChannelTooHigh", {"PmcChannel", "17"},
     {{Kind::numberOutOfRange, "17", "PmcChannel needs " + channel + ", not 17"}}},
    {"ChannelLargest32Bits", {"pmcchannel", "2147483647"},
     {{Kind::numberOutOfRange, "2147483647", "pmcchannel needs " + channel + ", not 2147483647"}}},
    {"PedalMissing", {"startcalibratepedal"}, {{Kind::missingNumber, "", "startcalibratepedal needs " + pedal + " after it"}}},
    {"Pedal3", {"calibratepedal", "3"}, {{Kind::numberOutOfRange, "3", "calibratepedal needs " + pedal + ", not 3"}}},
    {"Pedal0", {"startcalibratepedal", "0"},
     {{Kind::numberOutOfRange, "0", "startcalibratepedal needs " + pedal + ", not 0"}}},
    {"PedalInLetters", {"calibratepedal", "one"},
     {{Kind::malformedNumber, "one", "calibratepedal needs " + pedal + ", not one"}}},
};
INSTANTIATE_TEST_SUITE_P(Numbers, LineCheck, ::testing::ValuesIn(numberProblems),
                         [](const auto& info) { return info.param.name; });

const LineCase specialLineProblems[] = {
    {"WordsAfterAListing", {"commands", "extra"}, {{Kind::extraWords, "", "commands takes no more words: extra"}}},
    {"WordsAfterTheChannel", {"pmcchannel", "5", "menu", "next"},
     {{Kind::extraWords, "", "pmcchannel 5 takes no more words: menu next"}}},
    {"BadChannelAndWordsAfterIt", {"pmcchannel", "17", "menu"},
     {{Kind::numberOutOfRange, "17", "pmcchannel needs " + channel + ", not 17"},
      {Kind::extraWords, "", "pmcchannel 17 takes no more words: menu"}}},
    {"DialogueFromTheScriptsInput", {"calibratepedal", "1", "ok"},
     {{Kind::inputHoldsScript, "",
       "calibratepedal reads its answers from standard input, which holds the script: give the script as a file, or "
       "use startcalibratepedal"},
      {Kind::extraWords, "", "calibratepedal 1 takes no more words: ok"}},
     true},
};
INSTANTIATE_TEST_SUITE_P(SpecialLines, LineCheck, ::testing::ValuesIn(specialLineProblems),
                         [](const auto& info) { return info.param.name; });

} // namespace
