#include "WinmmMidiPorts.h"

#include "WideText.h"
#include "WinmmMidiInput.h"
#include "WinmmMidiOutput.h"

#include <algorithm>
#include <cwchar>

namespace {

std::string directions(bool input, bool output)
{
    if (input && output)
        return "(in, out)";
    return input ? "(in)" : "(out)";
}

// szPname ends at its first null, or fills the array.
template <typename Caps>
std::string deviceName(const Caps& caps)
{
    return narrow(std::wstring(caps.szPname, wcsnlen(caps.szPname, MAXPNAMELEN)));
}

MidiFailure openFailure(const std::string& name, MMRESULT result, const std::string& failure)
{
    if (result == MMSYSERR_ALLOCATED)
        return {MidiProblem::busy, "the MIDI port " + name
                                       + " is busy: another program holds it (a MIDI or music program may); end "
                                         "its use of the port and try again"};
    if (result == MMSYSERR_BADDEVICEID || result == MMSYSERR_NODRIVER || result == MIDIERR_NODEVICE)
        return {MidiProblem::noSuchPort, "the MIDI port " + name + " is gone: is the interface unplugged?"};
    return {MidiProblem::failed,
            failure.empty() ? "cannot open the MIDI port " + name + ": " + winmmResultText(result) : failure};
}

} // namespace

WinmmMidiPorts::WinmmMidiPorts(const WinmmFunctions& winmm) : winmm_(winmm) {}

// Windows numbers inputs and outputs apart; the k-th of a name among the
// inputs pairs with the k-th of that name among the outputs, and a second
// interface of the same name is told apart by " #2".
std::vector<WinmmMidiPorts::Device> WinmmMidiPorts::devices()
{
    std::vector<Device> found;
    const auto add = [&found](const std::string& windowsName, UINT id, bool input) {
        const auto taken = [&found, input](const std::string& name) {
            return std::any_of(found.begin(), found.end(), [&name, input](const Device& device) {
                return device.entry.name == name && (input ? device.entry.input : device.entry.output);
            });
        };
        std::string name = windowsName;
        for (int copy = 2; taken(name); ++copy)
            name = windowsName + " #" + std::to_string(copy);
        auto device = std::find_if(found.begin(), found.end(),
                                   [&name](const Device& known) { return known.entry.name == name; });
        if (device == found.end()) {
            found.emplace_back();
            device = std::prev(found.end());
            device->entry.name = name;
        }
        (input ? device->entry.input : device->entry.output) = true;
        (input ? device->input : device->output) = id;
    };
    for (UINT id = 0, count = winmm_.midiInGetNumDevs(); id < count; ++id) {
        MIDIINCAPSW caps{};
        if (winmm_.midiInGetDevCapsW(id, &caps, sizeof caps) == MMSYSERR_NOERROR)
            add(deviceName(caps), id, true);
    }
    for (UINT id = 0, count = winmm_.midiOutGetNumDevs(); id < count; ++id) {
        MIDIOUTCAPSW caps{};
        if (winmm_.midiOutGetDevCapsW(id, &caps, sizeof caps) == MMSYSERR_NOERROR)
            add(deviceName(caps), id, false);
    }
    for (Device& device : found)
        device.entry.details = directions(device.entry.input, device.entry.output);
    return found;
}

std::vector<MidiPortEntry> WinmmMidiPorts::list()
{
    std::vector<MidiPortEntry> ports;
    for (const Device& device : devices())
        ports.push_back(device.entry);
    return ports;
}

template <typename WinmmPort, typename Port>
OpenedMidi<Port> WinmmMidiPorts::open(const std::string& name, MidiDirection direction)
{
    const std::vector<Device> found = devices();
    std::vector<MidiPortEntry> ports;
    for (const Device& device : found)
        ports.push_back(device.entry);
    const MidiPortChoice choice =
        chooseMidiPortBy(name, ports, direction, [&name](const MidiPortEntry& port) { return port.name == name; });
    if (!choice.port)
        return {nullptr, choice.failure};
    const Device& device = *std::find_if(found.begin(), found.end(),
                                         [&choice](const Device& known) { return known.entry.name == choice.port->name; });
    auto port = std::make_unique<WinmmPort>(winmm_, device.entry.name);
    const MMRESULT result = port->open(direction == MidiDirection::input ? device.input : device.output);
    if (result != MMSYSERR_NOERROR)
        return {nullptr, openFailure(device.entry.name, result, port->failure())};
    return {std::move(port), {}};
}

OpenedMidi<MidiInput> WinmmMidiPorts::openInput(const std::string& name)
{
    return open<WinmmMidiInput, MidiInput>(name, MidiDirection::input);
}

OpenedMidi<MidiOutput> WinmmMidiPorts::openOutput(const std::string& name)
{
    return open<WinmmMidiOutput, MidiOutput>(name, MidiDirection::output);
}
