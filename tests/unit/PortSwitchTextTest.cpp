#include "PortSwitch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The words of a port switch as keyweb's status line (one line) and
// keypanel's chooser (sentences) show them.
struct WordingCase {
    const char* name;
    std::function<std::string(TextLayout)> text;
    const char* oneLine;
    const char* sentences;
};

PortSwitch switched(PortSwitch::Step step)
{
    return {step, "cannot open /dev/parport7", "/dev/parport0", "cannot open /dev/parport0"};
}

std::string fate(PortSwitch::Step step, TextLayout layout)
{
    return withOldPortFate("P", switched(step), layout);
}

std::string saving(PortUseAndSave::Step step, TextLayout layout)
{
    return useAndSaveText({step, "P", "/home/u/.config/keysend/keysend.conf"}, layout);
}

class Wording : public ::testing::TestWithParam<WordingCase> {};

TEST_P(Wording, IsTheSameWordsInEitherLayout)
{
    EXPECT_EQ(GetParam().text(TextLayout::oneLine), GetParam().oneLine);
    EXPECT_EQ(GetParam().text(TextLayout::sentences), GetParam().sentences);
}

using Step = PortSwitch::Step;
using Saving = PortUseAndSave::Step;

INSTANTIATE_TEST_SUITE_P(
    Outcomes, Wording,
    ::testing::Values(
        WordingCase{"OldKept", [](TextLayout l) { return fate(Step::notOpenedOldKept, l); },
                    "P; the old port stays in use: /dev/parport0", "P\nThe old port stays in use: /dev/parport0."},
        WordingCase{"OldLost", [](TextLayout l) { return fate(Step::notOpenedOldLost, l); },
                    "P; the old port did not open again either: /dev/parport0",
                    "P\nThe old port did not open again either: /dev/parport0."},
        WordingCase{"NoneBefore", [](TextLayout l) { return fate(Step::notOpened, l); }, "P", "P"},
        WordingCase{"Refused", [](TextLayout l) { return fate(Step::refused, l); }, "P", "P"},
        WordingCase{"Unsavable", [](TextLayout l) { return saving(Saving::unsavable, l); },
                    "P; the port was not saved", "P\nThe port was not saved."},
        WordingCase{"PortFails", [](TextLayout l) { return saving(Saving::portFails, l); },
                    "P; the port was not saved", "P\nThe port was not saved."},
        WordingCase{"NotSaved", [](TextLayout l) { return saving(Saving::notSaved, l); },
                    "the port works now, but it was not saved: P", "The port works now, but it was not saved: P"},
        WordingCase{"Saved", [](TextLayout l) { return saving(Saving::saved, l); }, "", ""}),
    [](const ::testing::TestParamInfo<WordingCase>& info) { return std::string(info.param.name); });

} // namespace
