#pragma once

#include <functional>

// Runs a program's work. What it throws and nothing below caught ends the
// program with "program: what failed" on standard error and exitUnforeseen,
// after the objects on the way have been destroyed (a port among them is left
// idle), never with an abort. programPath is argv[0].
int runReportingFailures(const char* programPath, const std::function<int()>& work);
