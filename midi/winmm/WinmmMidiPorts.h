#pragma once

#include "MidiPortChoice.h"
#include "MidiPorts.h"
#include "WinmmFunctions.h"

// The MIDI ports of winmm, named as Windows shows them (the devices'
// szPname); an interface's input and output of the same name are one port.
class WinmmMidiPorts : public MidiPorts {
public:
    explicit WinmmMidiPorts(const WinmmFunctions& winmm = systemWinmm());

    std::vector<MidiPortEntry> list() override;
    OpenedMidi<MidiInput> openInput(const std::string& name) override;
    OpenedMidi<MidiOutput> openOutput(const std::string& name) override;

private:
    // A port with winmm's device numbers for each of its directions.
    struct Device {
        MidiPortEntry entry;
        UINT input = 0;
        UINT output = 0;
    };
    std::vector<Device> devices();
    template <typename WinmmPort, typename Port>
    OpenedMidi<Port> open(const std::string& name, MidiDirection direction);

    const WinmmFunctions& winmm_;
};
