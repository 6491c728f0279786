#pragma once

#include <string>

void printUsage(const std::string& programName);
// The usage text, the options and the exit statuses, for --help.
void printHelp(const std::string& programName);
void printCable();
void printCommands();
