#pragma once

#include <cstdint>

// What the bits of a byte on the cable mean, for every port kind and the core.

// The byte that presses no key: every data line high.
constexpr std::uint8_t idleByte = 0xFF;

// The bits of a byte that are wired to the cable: D0 to D3.
constexpr std::uint8_t keyLines = 0x0F;

// The data register of the first parallel port (LPT1), where the cable is.
constexpr std::uint16_t dataRegisterAddress = 0x378;
