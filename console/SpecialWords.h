#pragma once

#include "CommandLine.h"
#include "LineAction.h"

#include <cstdint>

class RunDevice;

// What keysend prints and asks around the special words (their rules in
// SpecialWordRules.h), for lines that passed problemsWithLine.

// What the procedure's line has always printed before its walk.
void announceProcedure(const Procedure& procedure);

// What a number out of range has always printed from the command line.
void reportOutOfRange(const LineAction& action);

// The whole calibration of the pedal, asking on the standard input and
// output; the exit status as result.
int calibratePedal(const CommandLine& commandLine, RunDevice& run, std::int32_t pedal);
