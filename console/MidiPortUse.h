#pragma once

#include "MidiPorts.h"

#include <string>

// The exit status of a MIDI port that could not be used; its message goes to
// standard error after "programName: ".
int reportMidiFailure(const MidiFailure& failure, const std::string& programName);

// --list-midi: the ports with the names --midi takes.
int listMidiPorts(MidiPorts& ports);

// --save-midi: opens the port's input once to check it, then saves it as
// "midi" in the user's settings file through the settings writer.
int saveMidiPort(MidiPorts& ports, const std::string& name, const std::string& programName);
