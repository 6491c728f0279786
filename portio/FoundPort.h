#pragma once

#include <string>

// A port found on this machine: the SPEC that names it for --port, and what
// identifies it to the user.
struct FoundPort {
    std::string spec;
    std::string details;
};

// The port as a listing shows it: its name, two blanks, its details.
inline std::string listingLine(const FoundPort& port)
{
    return port.spec + "  " + port.details;
}
