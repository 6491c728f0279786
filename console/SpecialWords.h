#pragma once

#include "CommandLine.h"

#include <cstdint>
#include <string>

// The number a special word takes as its second word.
struct NumberArgument {
    const char* meaning; // for messages: "a channel number from 1 to 16"
    std::int32_t lowest;
    std::int32_t highest;
    // What a number out of range has always printed from the command line.
    void (*reportOutOfRange)(std::int32_t number);
};

// A first word that keysend does not send but acts on itself. The action
// takes words that passed problemsWithLine.
struct SpecialWord {
    const char* word;
    int (*action)(const CommandLine& commandLine);
    const NumberArgument* number; // nullptr for a word that takes none
    bool readsInput;              // asks the user on standard input
};

// The special word matching the upper-cased first word, or nullptr.
const SpecialWord* findSpecialWord(const std::string& firstWord);
