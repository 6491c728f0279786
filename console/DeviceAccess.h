#pragma once

#include "CommandLine.h"

#include <string>

class Pmc10;

// The program's name without its directory, for the start of error lines.
std::string commandName(const CommandLine& commandLine);

// The device object when its port can be written; otherwise reports why on
// standard error and gives nullptr.
Pmc10* readyDevice(const CommandLine& commandLine);

// The exit status of a run that ended with status: exitPortLost, with the
// reason on standard error, when the port was lost on the way.
int checkedExitStatus(const CommandLine& commandLine, int status);
