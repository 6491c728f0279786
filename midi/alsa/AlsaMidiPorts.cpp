#include "AlsaMidiPorts.h"

#include "AlsaRawMidi.h"
#include "PortHolder.h"

#include <alsa/asoundlib.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>

namespace {

// libasound reports failures on standard error itself; every one of them
// reaches the user here as a message of this program instead.
void quiet(const char*, int, const char*, int, const char*, ...) {}

template <typename Info>
using Owned = std::unique_ptr<Info, void (*)(Info*)>;

std::string directions(bool input, bool output)
{
    if (input && output)
        return "in, out";
    return input ? "in" : "out";
}

const std::string permissionHint =
    "add your user to the group audio (sudo adduser $USER audio, then log in again), or use it from a local "
    "login, which has the seat's access to sound devices";

// The card's MIDI ports, each with the directions it has.
void listCard(snd_ctl_t* control, int card, std::vector<MidiPortEntry>& ports)
{
    snd_ctl_card_info_t* cardInfo = nullptr;
    snd_rawmidi_info_t* portInfo = nullptr;
    if (snd_ctl_card_info_malloc(&cardInfo) < 0)
        return;
    const Owned<snd_ctl_card_info_t> ownedCard(cardInfo, snd_ctl_card_info_free);
    if (snd_rawmidi_info_malloc(&portInfo) < 0)
        return;
    const Owned<snd_rawmidi_info_t> ownedPort(portInfo, snd_rawmidi_info_free);
    if (snd_ctl_card_info(control, cardInfo) < 0)
        return;
    const std::string cardId = snd_ctl_card_info_get_id(cardInfo);
    const std::string cardName = snd_ctl_card_info_get_name(cardInfo);

    const std::array<snd_rawmidi_stream_t, 2> streams{SND_RAWMIDI_STREAM_INPUT, SND_RAWMIDI_STREAM_OUTPUT};
    const auto ask = [control, portInfo](int device, int subdevice, snd_rawmidi_stream_t stream) {
        snd_rawmidi_info_set_device(portInfo, static_cast<unsigned>(device));
        snd_rawmidi_info_set_subdevice(portInfo, static_cast<unsigned>(subdevice));
        snd_rawmidi_info_set_stream(portInfo, stream);
        return snd_ctl_rawmidi_info(control, portInfo) == 0;
    };
    int device = -1;
    while (snd_ctl_rawmidi_next_device(control, &device) == 0 && device >= 0) {
        // A USB interface has its sockets as subdevices of one device.
        std::array<int, 2> subdevices{0, 0};
        for (std::size_t stream = 0; stream < streams.size(); ++stream)
            if (ask(device, 0, streams[stream]))
                subdevices[stream] = static_cast<int>(snd_rawmidi_info_get_subdevices_count(portInfo));
        const int count = std::max(subdevices[0], subdevices[1]);
        for (int subdevice = 0; subdevice < count; ++subdevice) {
            MidiPortEntry port;
            port.card = card;
            port.cardId = cardId;
            port.device = device;
            port.subdevice = count > 1 ? subdevice : -1;
            std::string portName;
            for (std::size_t stream = 0; stream < streams.size(); ++stream) {
                if (subdevice >= subdevices[stream] || !ask(device, subdevice, streams[stream]))
                    continue;
                (stream == 0 ? port.input : port.output) = true;
                portName = count > 1 ? snd_rawmidi_info_get_subdevice_name(portInfo)
                                     : snd_rawmidi_info_get_name(portInfo);
            }
            if (!port.input && !port.output)
                continue;
            const std::string numbers = std::to_string(card) + "," + std::to_string(device)
                + (count > 1 ? "," + std::to_string(subdevice) : "");
            port.name = "hw:CARD=" + cardId + ",DEV=" + std::to_string(device)
                + (count > 1 ? ",SUBDEV=" + std::to_string(subdevice) : "");
            port.details = cardName + ": " + portName + " (" + directions(port.input, port.output) + "), hw:" + numbers;
            ports.push_back(port);
        }
    }
}

} // namespace

AlsaMidiPorts::AlsaMidiPorts(std::string procRoot) : procRoot_(std::move(procRoot))
{
    snd_lib_error_set_handler(quiet);
}

std::vector<MidiPortEntry> AlsaMidiPorts::list()
{
    std::vector<MidiPortEntry> ports;
    unreadableCards_ = 0;
    int card = -1;
    while (snd_card_next(&card) == 0 && card >= 0) {
        snd_ctl_t* control = nullptr;
        const int error = snd_ctl_open(&control, ("hw:" + std::to_string(card)).c_str(), 0);
        if (error == -EACCES || error == -EPERM)
            ++unreadableCards_;
        if (error < 0)
            continue;
        listCard(control, card, ports);
        snd_ctl_close(control);
    }
    return ports;
}

MidiPortChoice AlsaMidiPorts::choose(const std::string& name, MidiDirection direction)
{
    MidiPortChoice choice = chooseMidiPort(name, list(), direction);
    if (!choice.port && unreadableCards_ > 0 && choice.failure.problem != MidiProblem::badName)
        choice.failure = {MidiProblem::noPermission,
                          "no permission to open the sound devices, so no MIDI port can be used: " + permissionHint};
    return choice;
}

MidiFailure AlsaMidiPorts::openFailure(const MidiPortEntry& port, MidiDirection direction, int error) const
{
    if (error == -EBUSY) {
        const std::string holder = midiPortHolder(procRoot_, port, direction);
        return {MidiProblem::busy,
                "the MIDI port " + port.name + " is busy: "
                    + (holder.empty() ? "another program holds it (PipeWire or a MIDI program may)"
                                      : holder + " holds it")
                    + "; end its use of the port and try again"};
    }
    const std::string device =
        "/dev/snd/midiC" + std::to_string(port.card) + "D" + std::to_string(port.device);
    if (error == -EACCES || error == -EPERM)
        return {MidiProblem::noPermission,
                "no permission to open the MIDI port " + port.name + " (" + device + "): " + permissionHint};
    if (error == -ENOENT || error == -ENODEV || error == -ENXIO)
        return {MidiProblem::noSuchPort, "the MIDI port " + port.name + " is gone: is the interface unplugged?"};
    return {MidiProblem::failed, "cannot open the MIDI port " + port.name + ": " + snd_strerror(error)};
}

template <typename AlsaPort, typename Port>
OpenedMidi<Port> AlsaMidiPorts::open(const std::string& name, MidiDirection direction)
{
    const MidiPortChoice choice = choose(name, direction);
    if (!choice.port)
        return {nullptr, choice.failure};
    snd_rawmidi_t* handle = nullptr;
    const bool input = direction == MidiDirection::input;
    if (const int error = snd_rawmidi_open(input ? &handle : nullptr, input ? nullptr : &handle,
                                           choice.port->name.c_str(), SND_RAWMIDI_NONBLOCK);
        error < 0)
        return {nullptr, openFailure(*choice.port, direction, error)};
    auto port = std::make_unique<AlsaPort>(handle, choice.port->name);
    if (!port->configure())
        return {nullptr, {MidiProblem::failed, port->failure()}};
    return {std::move(port), {}};
}

OpenedMidi<MidiInput> AlsaMidiPorts::openInput(const std::string& name)
{
    return open<AlsaMidiInput, MidiInput>(name, MidiDirection::input);
}

OpenedMidi<MidiOutput> AlsaMidiPorts::openOutput(const std::string& name)
{
    return open<AlsaMidiOutput, MidiOutput>(name, MidiDirection::output);
}
