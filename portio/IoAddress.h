#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The SPEC of a parallel port's data register in the I/O space: "io:0x378"
// or "io:378". Linux writes it with outb, Windows through a port I/O driver.
namespace ioaddress {

constexpr const char* prefix = "io:";
constexpr const char* form = "io:0xADDR";

// The data register of the first parallel port (LPT1), where the cable is
// unless the user names another.
constexpr std::uint16_t firstParallelPort = 0x378;

// The address spec names, or nothing when it is not up to four hex digits.
std::optional<std::uint16_t> parse(const std::string& spec);

// Empty when spec is well-formed, else what is wrong with it.
std::string check(const std::string& spec);

// The SPEC of address, as messages show the port: "io:0x378".
std::string specOf(std::uint16_t address);

} // namespace ioaddress
