#pragma once

#include <string>

// The name the program was run by, without its folders, for anything that
// shows which program holds a resource.
const char* programShortName();

// The name of the program that path runs, as its messages start with it: the
// file without its folders (and on Windows without ".exe").
std::string programNameIn(const std::string& path);
