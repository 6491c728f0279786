#pragma once

#include "CommandLine.h"

#include <string>

// A first word that keysend does not send but acts on itself.
struct SpecialWord {
    const char* word;
    int (*action)(const CommandLine& commandLine);
};

// The special word matching the upper-cased first word, or nullptr.
const SpecialWord* findSpecialWord(const std::string& firstWord);
