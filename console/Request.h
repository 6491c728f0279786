#pragma once

#include "CommandLine.h"

class RunDevice;

// Carries out the words of one keysend call on run, checked by
// problemsWithLine, with its exit status as result: what interpretLine makes
// of them, the words that only print and the calibration's dialogue done here.
int carryOut(const CommandLine& request, RunDevice& run);
