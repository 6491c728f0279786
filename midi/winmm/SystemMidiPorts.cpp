#include "WinmmMidiPorts.h"

std::unique_ptr<MidiPorts> systemMidiPorts()
{
    return std::make_unique<WinmmMidiPorts>();
}
