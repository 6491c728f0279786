#pragma once

#include "SimulatedTrace.h"

#include <string>
#include <vector>

// The writes read as key strokes, in the form "fb f3 pause fb": each stroke
// (ff, code, ff, ff, ff, ff) becomes its code; a long gap before a stroke
// (counted from initialisation for the first one) shows as "pause"; writes
// that form no stroke show as "?<byte>".
std::string strokesOf(const std::vector<PortWrite>& writes);

// Every hold and rest lasts at least holdMicros and every pause at least
// pauseMicros; gives a description of the first interval that is too short.
std::string shortestIntervalFault(const std::vector<PortWrite>& writes, long long holdMicros,
                                  long long pauseMicros);
