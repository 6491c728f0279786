// What a checked line asks for, as keysend, keypanel and keyweb run it.

#include "LineInterpreter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

bool operator==(const LineAction& a, const LineAction& b)
{
    return std::tie(a.kind, a.words, a.record, a.showReturnPath, a.number)
        == std::tie(b.kind, b.words, b.record, b.showReturnPath, b.number)
        && (a.kind != LineAction::Kind::procedure
            || std::tie(a.procedure.kind, a.procedure.number) == std::tie(b.procedure.kind, b.procedure.number));
}

void PrintTo(const LineAction& action, std::ostream* out)
{
    *out << "kind " << static_cast<int>(action.kind) << " number " << action.number << " procedure "
         << action.procedure.kind << " record " << action.record << " show " << action.showReturnPath << " words";
    for (const std::string& word : action.words)
        *out << " '" << word << "'";
}

namespace {

using Kind = LineAction::Kind;
using Words = std::vector<std::string>;

struct LineCase {
    const char* name;
    Words line;
    LineAction action;
};

void PrintTo(const LineCase& c, std::ostream* out)
{
    *out << c.name;
}

LineAction sent(Words words, bool record = false, bool show = false)
{
    LineAction action;
    action.words = std::move(words);
    action.record = record;
    action.showReturnPath = show;
    return action;
}

LineAction special(Kind kind, std::int32_t number = 0, Procedure::Kind procedure = Procedure::channel)
{
    LineAction action;
    action.kind = kind;
    action.number = number;
    action.procedure = Procedure{procedure, number, {}};
    return action;
}

class LineInterpreter : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineInterpreter, TurnsTheLineIntoItsAction)
{
    EXPECT_EQ(interpretLine(GetParam().line), GetParam().action);
}

const LineCase lines[] = {
    {"KeyWordsAsGiven", {"menu", "Next", "0xfb"}, sent({"menu", "Next", "0xfb"})},
    {"Compound", {"editpatchname"}, sent({"editpatchname"})},
    {"RecordedWalk", {"r", "editpatchname", "enter"}, sent({"editpatchname", "enter"}, true)},
    {"RecordedAndShown", {"Rd", "editpatchname"}, sent({"editpatchname"}, true, true)},
    {"RecordWordAlone", {"RD"}, sent({}, true, true)},
    {"Channel", {"pmcchannel", "16"}, special(Kind::procedure, 16, Procedure::channel)},
    {"ChannelWithLeadingZeros", {"PMCCHANNEL", "007"}, special(Kind::procedure, 7, Procedure::channel)},
    {"ChannelOutOfRangeKeepsItsNumber", {"pmcchannel", "17"}, special(Kind::procedure, 17, Procedure::channel)},
    {"CalibrationStart", {"startcalibratepedal", "2"}, special(Kind::procedure, 2, Procedure::calibrationStart)},
    {"CalibrationDialogue", {"CalibratePedal", "1"}, special(Kind::calibration, 1)},
    {"Cable", {"cable"}, special(Kind::cable)},
    {"Commands", {"COMMANDS"}, special(Kind::commands)},
};

INSTANTIATE_TEST_SUITE_P(Lines, LineInterpreter, ::testing::ValuesIn(lines),
                         [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; });

} // namespace
