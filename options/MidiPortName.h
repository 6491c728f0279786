#pragma once

#include "ProgramOptions.h"

#include <string>

// The MIDI port a backup or restore uses: --midi, else "midi" in the user's
// settings file, else in the system's; empty for the only port there is.
std::string chosenMidiPort(const ProgramOptions& options, const std::string& programName);
