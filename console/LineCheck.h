#pragma once

#include <string>
#include <vector>

// What keeps one script line (its words, at least one) from running as it
// reads: words the interpreter does not know, a special word out of place,
// without its number or with one out of range, words a special word would
// ignore. One message per problem, without a place; none for a good line.
// The command line lets all of these pass (or warns) as it always has; a
// script is checked whole before any key is pressed.
// inputHoldsScript: standard input is where the script came from, so no line
// may ask the user there.
std::vector<std::string> problemsWithLine(const std::vector<std::string>& words, bool inputHoldsScript);
