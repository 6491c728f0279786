#pragma once

#include "MidiPort.h"

#include <memory>
#include <string>
#include <vector>

// A MIDI port of this machine: the name to open it by, and what identifies it.
struct MidiPortEntry {
    std::string name;    // e.g. "hw:CARD=UM1,DEV=0", "hw:CARD=UM2,DEV=0,SUBDEV=1"
    int card = 0;        // the card's number, as in "hw:1,0"
    std::string cardId;  // the card's id, as in "hw:CARD=UM1,DEV=0"
    int device = 0;
    int subdevice = -1;  // the socket of an interface with several, else -1
    std::string details; // e.g. "UM-ONE: UM-ONE MIDI 1 (in, out)"
    bool input = false;
    bool output = false;
};

// Why a MIDI port could not be used, each with its own message and status.
enum class MidiProblem {
    none,
    noInterface,  // no MIDI port at all on this machine
    noSuchPort,   // the port named is not there
    choiceNeeded, // none named and more than one there
    badName,      // not a MIDI port name
    busy,         // another program holds it
    noPermission, // the user may not open it
    failed,       // anything else the system reports
};

struct MidiFailure {
    MidiProblem problem = MidiProblem::none;
    std::string message;
};

template <typename Port>
struct OpenedMidi {
    std::unique_ptr<Port> port;
    MidiFailure failure;
};

// The MIDI ports of this machine: listing and opening them. Opening never
// waits for a port that another program holds.
class MidiPorts {
public:
    virtual ~MidiPorts() = default;

    virtual std::vector<MidiPortEntry> list() = 0;

    // name as the user gave it, e.g. "hw:CARD=UM1,DEV=0" or "hw:1,0"; an
    // empty one opens the only port there is.
    virtual OpenedMidi<MidiInput> openInput(const std::string& name) = 0;
    virtual OpenedMidi<MidiOutput> openOutput(const std::string& name) = 0;
};

// The MIDI ports of the system the program runs on.
std::unique_ptr<MidiPorts> systemMidiPorts();
