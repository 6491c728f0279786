#pragma once

#include "ProgramOptions.h"

#include <optional>
#include <string>

// Carries out what the options ask for before a program's own work: --help,
// --version, --list-ports, usage errors, and choosing the port. Returns the
// exit status when the program is done, or nothing when it goes on with the
// words. printUsage prints the program's own usage text.
std::optional<int> runOptions(const ProgramOptions& options, const std::string& programName,
                              void (*printUsage)(const std::string& programName));

// The options part of --help.
void printOptionsHelp(const std::string& programName);
