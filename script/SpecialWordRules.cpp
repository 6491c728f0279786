/*
 * Holds the table of first words that are acted on, not sent, and looks them up by exact
 * comparison, so callers upper-case the word first. Rows whose action is not procedure still fill
 * in a procedure, which walkLine does not run.
 */
#include "SpecialWordRules.h"

#include "Pmc10.h"

namespace {

using Action = LineAction::Kind;

// The text spells out the range that the two constants enforce, so they must change together.
const NumberArgument channelNumber = {"a channel number from 1 to 16", Pmc10::lowestChannel, Pmc10::highestChannel};
const NumberArgument pedalNumber = {"a pedal number, 1 or 2", Pmc10::lowestPedal, Pmc10::highestPedal};

// Compared in this order against the upper-cased first word.
const SpecialWordRule specialWordRules[] = {
    {"CABLE", nullptr, false, false, Action::cable, Procedure::channel},
    {"COMMANDS", nullptr, false, false, Action::commands, Procedure::channel},
    {"PMCCHANNEL", &channelNumber, false, true, Action::procedure, Procedure::channel},
    {"CALIBRATEPEDAL", &pedalNumber, true, true, Action::calibration, Procedure::calibrationStart},
    {"STARTCALIBRATEPEDAL", &pedalNumber, false, true, Action::procedure, Procedure::calibrationStart},
};

} // namespace

const SpecialWordRule* findSpecialWordRule(const std::string& firstWord)
{
    for (const SpecialWordRule& rule : specialWordRules) {
        if (firstWord == rule.word)
            return &rule;
    }
    return nullptr;
}

bool isRecordWord(const std::string& upperWord)
{
    return upperWord == "R" || upperWord == "RD";
}
