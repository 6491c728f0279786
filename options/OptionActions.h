#pragma once

#include "ProgramOptions.h"

#include <optional>
#include <string>

// Carries out what the options ask for before a program's own work: --help,
// --version, --list-ports, usage errors, and choosing the port. Returns the
// exit status when the program is done, or nothing when it goes on with the
// words. printHelp prints the program's whole --help text.
std::optional<int> runOptions(const ProgramOptions& options, const std::string& programName,
                              void (*printHelp)(const std::string& programName));

// The options part of --help; takesWords for a program whose options come
// before words.
void printOptionsHelp(const std::string& programName, bool takesWords);
