#pragma once

#include <functional>
#include <string>

// Runs a program's work. What it throws and nothing below caught ends the
// program with "program: what failed" on standard error and exitUnforeseen,
// after the objects on the way have been destroyed (a port among them is left
// idle), never with an abort.
int runReportingFailures(const std::string& programName, const std::function<int()>& work);
