#pragma once

#include "MidiPortChoice.h"
#include "MidiPorts.h"

// The raw MIDI ports of ALSA (snd_rawmidi), named as "amidi -l" names them.
class AlsaMidiPorts : public MidiPorts {
public:
    // procRoot is where the kernel tells who holds a busy port: "/proc" but
    // for tests.
    explicit AlsaMidiPorts(std::string procRoot = "/proc");

    std::vector<MidiPortEntry> list() override;
    OpenedMidi<MidiInput> openInput(const std::string& name) override;
    OpenedMidi<MidiOutput> openOutput(const std::string& name) override;

private:
    // The port name means, or why there is none; opens nothing.
    MidiPortChoice choose(const std::string& name, MidiDirection direction);
    MidiFailure openFailure(const MidiPortEntry& port, MidiDirection direction, int error) const;
    // Opens the port chosen, non-blocking so that a busy one fails at once.
    template <typename AlsaPort, typename Port>
    OpenedMidi<Port> open(const std::string& name, MidiDirection direction);

    std::string procRoot_;
    // Sound cards whose control device the user may not open, so that their
    // MIDI ports could not be listed.
    int unreadableCards_ = 0;
};
