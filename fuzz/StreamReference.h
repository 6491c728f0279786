#pragma once

#include <cstdint>
#include <ios>
#include <sstream>
#include <string>

// What the number readers must match: formatted extraction of an int from a
// stream in the given base, and 0 whenever that extraction fails (no digits,
// or a value outside the int range).
inline std::int32_t streamReading(const std::string& text, std::ios_base& (*base)(std::ios_base&))
{
    std::istringstream stream(text);
    std::int32_t value = 0;
    stream >> base >> value;
    return stream.fail() ? 0 : value;
}
