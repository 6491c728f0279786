#include "GpioSpec.h"

#include <algorithm>
#include <sstream>

namespace {

// Far above any chip's line count, and short enough to fit an unsigned.
constexpr std::size_t kMaxOffsetDigits = 5;

std::string problemWith(const std::string& text, const std::string& what)
{
    return "\"" + text + "\" is not a GPIO port: " + what + "; write it as " + gpiospec::form
           + ", for example gpio:gpiochip0:17,27,22,23";
}

} // namespace

std::string GpioSpec::lineList() const
{
    std::string list;
    for (const std::string& line : lines)
        list += (list.empty() ? "" : ",") + line;
    return list;
}

bool isLineOffset(const std::string& line)
{
    return !line.empty() && line.find_first_not_of("0123456789") == std::string::npos;
}

// The lines come after the last colon: some chip labels have colons of their
// own ("INT34C5:00").
std::string parseGpioSpec(const std::string& text, GpioSpec& spec)
{
    const std::size_t prefixLength = std::char_traits<char>::length(gpiospec::prefix);
    const std::size_t lastColon = text.rfind(':');
    if (text.compare(0, prefixLength, gpiospec::prefix) != 0 || lastColon < prefixLength)
        return problemWith(text, "it names no lines");
    GpioSpec parsed;
    parsed.chip = text.substr(prefixLength, lastColon - prefixLength);
    if (parsed.chip.empty())
        return problemWith(text, "it names no chip");

    const std::string lines = text.substr(lastColon + 1);
    if (lines.empty())
        return problemWith(text, "it names no lines");

    std::istringstream lineList(lines + ",");
    std::size_t count = 0;
    for (std::string line; std::getline(lineList, line, ',');) {
        if (count == kDataLineCount)
            return problemWith(text, "it needs exactly four lines");
        if (line.empty())
            return problemWith(text, "a line is missing between the commas");
        if (isLineOffset(line) && line.size() > kMaxOffsetDigits)
            return problemWith(text, "line " + line + " is no line offset");
        parsed.lines[count++] = line;
    }
    if (count != kDataLineCount)
        return problemWith(text, "it needs exactly four lines");
    const auto lineEnd = parsed.lines.end();
    for (auto line = parsed.lines.begin(); line != lineEnd; ++line) {
        if (std::find(line + 1, lineEnd, *line) != lineEnd)
            return problemWith(text, "line " + *line + " is named twice");
    }
    spec = parsed;
    return {};
}
