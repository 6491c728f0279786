#pragma once

#include <cstdint>
#include <string>

// The port-access layer under the device core. Every program links exactly one
// implementation: the hardware one (ppdev, direct I/O as fallback), the
// simulated one for dry runs, or the fakes of the unit tests. The core is the
// same in all of them.

// The data register of the first parallel port (LPT1), where the cable is.
constexpr std::uint16_t dataRegisterAddress = 0x378;

// Opens port access. True when the data register can be written.
bool InitializeWinIo();

// Writes the low byte of value to the data register at portAddress; size is
// the transfer width in bytes (always 1 here). Must be async-signal-safe in
// every implementation: the interrupt handlers use it to leave the port idle.
bool SetPortVal(std::uint16_t portAddress, std::uint32_t value, std::uint8_t size);

// Releases whatever InitializeWinIo opened. Safe to call more than once.
void ShutdownWinIo();

// Why InitializeWinIo failed, in words for the user (device, system error and
// what to do about it); empty when it did not fail.
std::string portAccessFailure();

// The platform's blocking sleep: returns no earlier than ms milliseconds later.
void sleepMilliseconds(int ms);
