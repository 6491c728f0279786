#pragma once

#include "MidiPortChoice.h"

#include <string>

// Who holds a raw MIDI port, as the kernel tells in /proc/asound: "NAME
// (process PID)", or empty when it does not say. procRoot is "/proc" but for
// tests.
std::string midiPortHolder(const std::string& procRoot, const MidiPortEntry& port, MidiDirection direction);
