#pragma once

#include "MidiPorts.h"
#include "ProgramOptions.h"

#include <string>

// The MIDI port a backup or restore uses: --midi, else "midi" in the user's
// settings file, else in the system's; empty for the only port there is.
std::string chosenMidiPort(const ProgramOptions& options, const std::string& programName);

// The exit status of a MIDI port that could not be used; its message goes to
// standard error after "programName: ".
int reportMidiFailure(const MidiFailure& failure, const std::string& programName);

// --list-midi: the ports with the names --midi takes.
int listMidiPorts(MidiPorts& ports);

// --save-midi: opens the port's input once to check it, then saves it as
// "midi" in the user's settings file through the settings writer.
int saveMidiPort(MidiPorts& ports, const std::string& name, const std::string& programName);
