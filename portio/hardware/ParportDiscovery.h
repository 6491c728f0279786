#pragma once

#include "SystemCalls.h"

#include <cstdint>
#include <string>

// The ppdev device (/dev/parportN) of the port whose I/O base is baseAddress,
// as the kernel lists it under /proc/sys/dev/parport; /dev/parport0 when no
// listed port matches.
std::string findParportDevice(SystemCalls& system, std::uint16_t baseAddress);
