#pragma once

#include "SystemCalls.h"

#include <cstdint>
#include <string>
#include <vector>

// A parallel port as the kernel lists it under /proc/sys/dev/parport.
struct ListedParport {
    std::string name;         // "parport0"
    unsigned long baseAddress;
    std::string activeDriver; // the driver holding the port now, "" for none
};

std::vector<ListedParport> listParports(SystemCalls& system);

// The ppdev device (/dev/parportN) of the port whose I/O base is baseAddress;
// /dev/parport0 when no listed port matches.
std::string findParportDevice(SystemCalls& system, std::uint16_t baseAddress);
