#include "MidiPortChoice.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace {

// What a port name says: the card by number or id, and the device.
struct PortName {
    std::string card;
    int device = 0;
    int subdevice = -1;
};

bool isNumber(const std::string& text)
{
    return !text.empty() && text.size() <= 2
        && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// "hw:" and up to three fields, each bare or with its key: CARD, DEV, SUBDEV.
std::optional<PortName> parsePortName(const std::string& name)
{
    const std::string prefix = "hw:";
    if (name.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    const char* const keys[] = {"CARD=", "DEV=", "SUBDEV="};
    std::vector<std::string> fields;
    std::istringstream list(name.substr(prefix.size()));
    for (std::string field; std::getline(list, field, ',');) {
        if (fields.size() == 3)
            return std::nullopt;
        const std::string key = keys[fields.size()];
        fields.push_back(field.compare(0, key.size(), key) == 0 ? field.substr(key.size()) : field);
    }
    if (fields.empty() || fields[0].empty())
        return std::nullopt;
    for (std::size_t i = 1; i < fields.size(); ++i)
        if (!isNumber(fields[i]))
            return std::nullopt;
    return PortName{fields[0], fields.size() > 1 ? std::stoi(fields[1]) : 0,
                    fields.size() > 2 ? std::stoi(fields[2]) : -1};
}

bool serves(const MidiPortEntry& port, MidiDirection direction)
{
    return direction == MidiDirection::input ? port.input : port.output;
}

std::string directionWord(MidiDirection direction)
{
    return direction == MidiDirection::input ? "an input" : "an output";
}

// Names are UTF-8 (Windows' may go beyond ASCII): the columns count
// characters, not bytes.
std::size_t characters(const std::string& text)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char byte) {
        return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    }));
}

} // namespace

MidiPortChoice chooseMidiPortBy(const std::string& name, const std::vector<MidiPortEntry>& ports,
                                MidiDirection direction, const std::function<bool(const MidiPortEntry&)>& means)
{
    std::vector<MidiPortEntry> usable;
    std::copy_if(ports.begin(), ports.end(), std::back_inserter(usable),
                 [direction](const MidiPortEntry& port) { return serves(port, direction); });

    if (name.empty()) {
        if (usable.size() == 1)
            return {usable.front(), {}};
        if (usable.empty())
            return {std::nullopt,
                    {MidiProblem::noInterface,
                     "no MIDI interface with " + directionWord(direction)
                         + " found: connect one (a USB MIDI interface shows up at once)"}};
        return {std::nullopt,
                {MidiProblem::choiceNeeded, "there is more than one MIDI port; name one of them:\n"
                                                + midiPortLines(usable)}};
    }

    const auto named = std::find_if(usable.begin(), usable.end(), means);
    if (named != usable.end())
        return {*named, {}};
    if (usable.empty())
        return {std::nullopt,
                {MidiProblem::noSuchPort,
                 "there is no MIDI port " + name + ": no MIDI interface with " + directionWord(direction)
                     + " is connected"}};
    return {std::nullopt,
            {MidiProblem::noSuchPort,
             "there is no MIDI port " + name + "; the ones there are:\n" + midiPortLines(usable)}};
}

MidiPortChoice chooseMidiPort(const std::string& name, const std::vector<MidiPortEntry>& ports,
                              MidiDirection direction)
{
    const std::optional<PortName> wanted = parsePortName(name);
    if (!name.empty() && !wanted)
        return {std::nullopt,
                {MidiProblem::badName,
                 name + " is not a MIDI port name: give it as the listing does (hw:CARD=ID,DEV=N), or as hw:CARD,DEV[,SUBDEV]"}};
    return chooseMidiPortBy(name, ports, direction, [&wanted](const MidiPortEntry& port) {
        // Without a subdevice a name means the first.
        const bool sameSocket = port.subdevice == wanted->subdevice || (port.subdevice < 0 && wanted->subdevice == 0)
            || (wanted->subdevice < 0 && port.subdevice == 0);
        return port.device == wanted->device && sameSocket
            && (port.cardId == wanted->card || (isNumber(wanted->card) && std::stoi(wanted->card) == port.card));
    });
}

std::string midiPortLines(const std::vector<MidiPortEntry>& ports)
{
    std::size_t width = 0;
    for (const MidiPortEntry& port : ports)
        width = std::max(width, characters(port.name));
    std::string lines;
    for (const MidiPortEntry& port : ports)
        lines += "  " + port.name + std::string(width - characters(port.name) + 2, ' ') + port.details + "\n";
    if (!lines.empty())
        lines.pop_back();
    return lines;
}
