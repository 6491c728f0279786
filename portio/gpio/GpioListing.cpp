#include "GpioListing.h"

#include "GpioChip.h"
#include "GpioFailureText.h"
#include "GpioPort.h"
#include "GpioSpec.h"

#include <array>
#include <cerrno>
#include <map>

namespace {

// The Raspberry Pi header lines of the README's wiring, D0 to D3.
constexpr std::array<const char*, kDataLineCount> kPiWiring = {"GPIO17", "GPIO27", "GPIO22", "GPIO23"};

struct ExampleLines {
    std::string list; // "17,27,22,23"
    const char* origin;
};

std::string listOf(const std::vector<std::uint32_t>& offsets)
{
    std::string list;
    for (const std::uint32_t offset : offsets)
        list += (list.empty() ? "" : ",") + std::to_string(offset);
    return list;
}

// The README's Raspberry Pi wiring when the chip has those lines free, else
// its first four free lines.
ExampleLines exampleLines(const GpioChip& chip, const GpioChipInfo& info)
{
    std::map<std::string, std::uint32_t> freeByName;
    std::vector<std::uint32_t> freeLines;
    for (std::uint32_t offset = 0; offset < info.lineCount; ++offset) {
        const std::optional<GpioLineInfo> line = chip.lineInfo(offset);
        if (!line || line->used)
            continue;
        freeLines.push_back(offset);
        freeByName.emplace(line->name, offset);
    }
    std::vector<std::uint32_t> pi;
    for (const char* name : kPiWiring) {
        const auto line = freeByName.find(name);
        if (line != freeByName.end())
            pi.push_back(line->second);
    }
    if (pi.size() == kDataLineCount)
        return {listOf(pi), "the Raspberry Pi wiring of the README"};
    if (freeLines.size() < kDataLineCount)
        return {"L0,L1,L2,L3", "fewer than four lines are free"};
    freeLines.resize(kDataLineCount);
    return {listOf(freeLines), "its first four free lines"};
}

// One chip as --list-ports shows it; a chip that cannot be read shows why.
FoundPort describeChip(SystemCalls& system, const std::string& device)
{
    const std::string spec = gpiospec::prefix + device.substr(device.rfind('/') + 1) + ":";
    GpioChip chip(system);
    if (const std::optional<int> error = chip.open(device))
        return {spec + "L0,L1,L2,L3", describeGpioFailure("open", device, *error)};
    const std::optional<GpioChipInfo> info = chip.info();
    if (!info)
        return {spec + "L0,L1,L2,L3", describeGpioFailure("read the GPIO chip", device, errno)};
    const ExampleLines example = exampleLines(chip, *info);
    return {spec + example.list, "GPIO chip " + info->name + ", label \"" + info->label + "\", "
                                     + std::to_string(info->lineCount) + " lines; example lines: "
                                     + example.origin};
}

} // namespace

std::vector<FoundPort> listGpioChips(SystemCalls& system)
{
    std::vector<FoundPort> found;
    for (const std::string& device : listGpioChipDevices(system))
        found.push_back(describeChip(system, device));
    return found;
}

std::string gpioChipsInstead(SystemCalls& system)
{
    if (listGpioChipDevices(system).empty())
        return {};
    return std::string("this machine has GPIO chips: use four of their lines with --port ") + GpioPort::form
           + " (--list-ports shows a SPEC for each chip)";
}
