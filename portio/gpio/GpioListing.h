#pragma once

#include "Port.h"
#include "SystemCalls.h"

#include <string>
#include <vector>

// Every GPIO chip: its name, label and number of lines, with a SPEC to start
// from. Opens each chip for its info and claims no line.
std::vector<FoundPort> listGpioChips(SystemCalls& system);

// For a machine without a parallel port: that its GPIO chips can be the port
// and where to find a SPEC for them; empty when it has no GPIO chip.
std::string gpioChipsInstead(SystemCalls& system);
