#include "MidiPorts.h"

namespace {

// Windows' MIDI ports are not driven yet: none is listed, and opening one
// says so rather than pointing the user at a MIDI interface.
class UnavailableMidiPorts final : public MidiPorts {
public:
    std::vector<MidiPortEntry> list() override { return {}; }
    OpenedMidi<MidiInput> openInput(const std::string&) override { return {nullptr, unavailable()}; }
    OpenedMidi<MidiOutput> openOutput(const std::string&) override { return {nullptr, unavailable()}; }

private:
    static MidiFailure unavailable()
    {
        return {MidiProblem::noInterface,
                "backing up and restoring the setup through MIDI is not yet available on Windows"};
    }
};

} // namespace

std::unique_ptr<MidiPorts> systemMidiPorts()
{
    return std::make_unique<UnavailableMidiPorts>();
}
