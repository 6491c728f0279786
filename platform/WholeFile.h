#pragma once

#include <string>

// The whole text of the file at path appended to text; false, with the
// system's error number, when it cannot be read.
bool readWholeFile(const std::string& path, std::string& text, int& error);
