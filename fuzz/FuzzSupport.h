#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The fuzz input as words, one a line. A word may hold blanks, tabs or any
// other byte except the line end, as a quoted shell argument could.
std::vector<std::string> linesOf(const std::uint8_t* data, std::size_t size);

// The programs' own output would only slow the fuzzers down: standard output
// and error are discarded, and standard input is at its end at once.
void silenceStandardStreams();

// Points the settings files at a fresh folder of the fuzzer's own, so that
// --save-port never writes the user's file.
void isolateSettings();

// Standard input at its end again, for the next input's reads.
void rewindStandardInput();


// Stops the fuzzer with a finding when ok is false; libFuzzer keeps the input.
void require(bool ok, const std::string& what, const std::string& input);
