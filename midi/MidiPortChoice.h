#pragma once

#include "MidiPorts.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

enum class MidiDirection { input, output };

struct MidiPortChoice {
    std::optional<MidiPortEntry> port;
    MidiFailure failure; // when there is no port
};

// The port that name means among ports, for input or output. Names are
// "hw:CARD=ID,DEV=N[,SUBDEV=S]", as the listing gives them, or
// "hw:CARD,DEV[,SUBDEV]" with the card's number or id; an empty name means
// the only port there is.
MidiPortChoice chooseMidiPort(const std::string& name, const std::vector<MidiPortEntry>& ports,
                              MidiDirection direction);

// The same for a system whose names mean a port otherwise: means tells whether
// the name given means the port.
MidiPortChoice chooseMidiPortBy(const std::string& name, const std::vector<MidiPortEntry>& ports,
                                MidiDirection direction, const std::function<bool(const MidiPortEntry&)>& means);

// The ports as the listing shows them, one "  NAME  DETAILS" line each.
std::string midiPortLines(const std::vector<MidiPortEntry>& ports);
