#pragma once

#include "Port.h"
#include "SystemCalls.h"

#include <vector>

// Every GPIO chip: its name, label and number of lines, with a SPEC to start
// from. Opens each chip for its info and claims no line.
std::vector<FoundPort> listGpioChips(SystemCalls& system);
