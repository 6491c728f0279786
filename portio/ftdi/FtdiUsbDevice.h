#pragma once

#include <cstdint>
#include <string>

// One FTDI board as the USB bus shows it, read without claiming it.
struct FtdiUsbDevice {
    int bus = 0;
    int address = 0;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t release = 0; // bcdDevice, which tells the chip type
    std::string manufacturer;
    std::string description;
    std::string serial;
    // Why the strings above could not be read (commonly: no permission).
    std::string stringsProblem;
};
