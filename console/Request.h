#pragma once

#include "CommandLine.h"

#include <string>

// the action of a special first word, or else every word sent in turn (after
// a first word r or rd with the way back recorded and walked at the end).
class RunDevice;

// Carries out the words of one keysend call on run, checked by
// problemsWithLine, with its exit status as result:
int carryOut(const CommandLine& request, RunDevice& run);
