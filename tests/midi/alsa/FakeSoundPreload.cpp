// The fake sound cards of FakeSoundDevices for a program the tests run, as an
// LD_PRELOAD library: FAKE_SOUND_CARDS names the cards, each "ID:NAME" with
// one raw MIDI port (":busy" or ":denied" after it for one that cannot be
// opened), several separated by ";"; FAKE_SOUND_NODES is the Unix socket at
// which the test plays the devices; FAKE_SOUND_DRAIN_LOG, when set, the file
// that notes when each drain started.

#include "FakeSoundDevices.h"

#include <cstdlib>
#include <sstream>

namespace {

FakeSoundCard cardOf(const std::string& text)
{
    std::istringstream fields(text);
    FakeSoundCard card;
    std::getline(fields, card.id, ':');
    std::getline(fields, card.name, ':');
    FakeMidiDevice device;
    device.name = card.name + " MIDI 1";
    std::string flag;
    while (std::getline(fields, flag, ':')) {
        device.busy = device.busy || flag == "busy";
        device.denied = device.denied || flag == "denied";
    }
    card.devices.push_back(device);
    return card;
}

__attribute__((constructor)) void plugInFromEnvironment()
{
    std::vector<FakeSoundCard> cards;
    if (const char* text = std::getenv("FAKE_SOUND_CARDS")) {
        std::istringstream list(text);
        std::string card;
        while (std::getline(list, card, ';'))
            if (!card.empty())
                cards.push_back(cardOf(card));
    }
    fakesound::plugIn(cards);
    if (const char* path = std::getenv("FAKE_SOUND_NODES"))
        fakesound::serveNodesAt(path);
    if (const char* path = std::getenv("FAKE_SOUND_DRAIN_LOG"))
        fakesound::logDrainsTo(path);
}

} // namespace
