#pragma once

#include "LineAction.h"

#include <string>
#include <vector>

class Pmc10;

// What a line that passed problemsWithLine asks for, as keysend, keypanel and
// keyweb all run it: a special first word with its number, or the words to
// send after an optional r or rd.
LineAction interpretLine(const std::vector<std::string>& words);

// Walks an action of the worker (sendWords or procedure) on the device.
void walkLine(Pmc10& device, const LineAction& action);
