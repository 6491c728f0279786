#pragma once

#include <string>
#include <vector>

// What the fake port saw, read as the PMC10 would feel it. Each function gives
// a description of the first fault, or an empty string when there is none.

// Only whole key strokes (idle, code, hold 15 ms, idle; idle, idle, rest
// 15 ms, idle), the pause before a walk back if pauseAllowed, and the lines
// left idle at the end.
std::string strokeFault(const std::vector<std::string>& events, bool pauseAllowed);

// The walk back to performance mode: the pause, then PREV and ENTER strokes
// only, the last one ENTER.
std::string walkBackFault(const std::vector<std::string>& events);
