#pragma once

#include <string>

// The port codes that key words press, as two lower-case hex digits separated
// by blanks ("MENU ENTER" gives "fb f3"); "WORD×N" stands for N presses in a
// row. The table is the PMC10's front panel, kept apart from the program's own.
std::string codesOf(const std::string& keyWords);
