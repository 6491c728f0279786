#pragma once

#include <functional>
#include <string>

// text as it fits into width, as widthOf measures it: whole, or its start
// and "…", cut between two characters, so that a long name keeps the part
// that tells it apart from other kinds.
std::string fittedText(const std::string& text, double width, const std::function<double(const std::string&)>& widthOf);
