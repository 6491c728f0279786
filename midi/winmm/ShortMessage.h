#pragma once

#include <cstddef>
#include <cstdint>

// How many bytes a MIDI message other than System Exclusive has, its status
// byte included; winmm packs them into one number, status in the low byte.
inline std::size_t shortMessageBytes(std::uint8_t status)
{
    if (status < 0xF0)
        return (status & 0xE0) == 0xC0 ? 2 : 3; // program change and channel pressure have one data byte
    if (status == 0xF1 || status == 0xF3)
        return 2;
    return status == 0xF2 ? 3 : 1;
}
