#include "AlsaMidiPorts.h"

std::unique_ptr<MidiPorts> systemMidiPorts()
{
    return std::make_unique<AlsaMidiPorts>();
}
