#pragma once

#include "LineAction.h"

#include <cstdint>
#include <string>

// The number a special word takes as its second word.
struct NumberArgument {
    const char* meaning; // for messages: "a channel number from 1 to 16"
    std::int32_t lowest;
    std::int32_t highest;
};

// A first word that is not sent but acted on: what it takes, what it needs
// beyond the port and what it asks for. Each front end carries out those it
// offers.
struct SpecialWordRule {
    const char* word;
    const NumberArgument* number; // nullptr for a word that takes none
    bool readsInput;              // asks the user on standard input
    bool pressesKeys;             // false for a word that only prints
    LineAction::Kind action;
    Procedure::Kind procedure; // the worker's procedure, for LineAction::Kind::procedure
};

// The rule of the upper-cased first word, or nullptr for a word that is not special.
const SpecialWordRule* findSpecialWordRule(const std::string& firstWord);

// Whether an upper-cased first word asks to record the way back (R, RD).
bool isRecordWord(const std::string& upperWord);
