#pragma once

#include "CommandLine.h"

// Checks the words of a command line whole, as a script line is checked,
// before anything opens the port. Each problem is reported as keysend has
// always named it, then one line says that nothing was pressed; true when
// there was nothing to report.
bool checkCommandLine(const CommandLine& commandLine);
