#pragma once

#include <array>
#include <string>

namespace gpiospec {

constexpr const char* prefix = "gpio:";
constexpr const char* form = "gpio:CHIP:L0,L1,L2,L3";

} // namespace gpiospec

// The four lines that drive the data lines D0 to D3, in that order.
constexpr std::size_t kDataLineCount = 4;

// A SPEC "gpio:CHIP:L0,L1,L2,L3" taken apart. CHIP is "gpiochipN", a device
// path or a chip label; each line is an offset on the chip or a line name.
struct GpioSpec {
    std::string chip;
    std::array<std::string, kDataLineCount> lines;

    // The lines as the user wrote them, "17,27,22,23".
    std::string lineList() const;
};

// Fills spec from text and returns empty, or returns what is wrong with text.
std::string parseGpioSpec(const std::string& text, GpioSpec& spec);

// True for a line given by its offset rather than its name.
bool isLineOffset(const std::string& line);
