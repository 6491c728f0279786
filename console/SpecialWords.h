#pragma once

#include "CommandLine.h"

#include <cstdint>
#include <string>

class RunDevice;

// A first word that keysend does not send but acts on itself (its rule in
// SpecialWordRules.h). The action takes words that passed problemsWithLine.
struct SpecialWord {
    const char* word;
    int (*action)(const CommandLine& commandLine, RunDevice& run);
    // What a number out of range has always printed from the command line;
    // nullptr for a word that takes none.
    void (*reportOutOfRange)(std::int32_t number);
};

// The special word matching the upper-cased first word, or nullptr.
const SpecialWord* findSpecialWord(const std::string& firstWord);
