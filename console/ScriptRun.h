#pragma once

#include <string>

class RunDevice;

// Runs a script, as keysend -f PATH: each line is carried out as the words of
// one keysend call, in order, on the port of run. Every line is checked before
// the first key is pressed; problems are reported as PATH:LINE: message and
// nothing runs (exit status 2). PATH "-" is standard input, named "<stdin>" in
// messages. verbose names each line before it runs and each key as pressed.
int runScript(const std::string& programName, RunDevice& run, const std::string& path, bool verbose);
