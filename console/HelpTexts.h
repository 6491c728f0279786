#pragma once

#include <string>

void printUsage(const std::string& programName);
void printCable();
void printCommands();
