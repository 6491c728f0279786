#include "GpioPort.h"

#include "GpioChip.h"
#include "GpioFailureText.h"
#include "GpioListing.h"

#include <algorithm>
#include <cerrno>
#include <utility>

namespace {

std::string lineInWords(std::uint32_t offset, const std::string& name)
{
    const std::string number = "line " + std::to_string(offset);
    return name.empty() ? number : number + " (" + name + ")";
}

// The offset of a line given by its name: the first line of that name.
std::optional<std::uint32_t> offsetOfName(const GpioChip& chip, const GpioChipInfo& info, const std::string& name)
{
    for (std::uint32_t offset = 0; offset < info.lineCount; ++offset) {
        const std::optional<GpioLineInfo> line = chip.lineInfo(offset);
        if (line && line->name == name)
            return offset;
    }
    return std::nullopt;
}

// The chip's offset for each line of the SPEC, or what is wrong with them.
std::string resolveOffsets(const GpioSpec& spec, const GpioChip& chip, const GpioChipInfo& info,
                           const std::string& chipText, std::array<std::uint32_t, kDataLineCount>& offsets)
{
    for (std::size_t index = 0; index < kDataLineCount; ++index) {
        const std::string& line = spec.lines[index];
        if (isLineOffset(line)) {
            offsets[index] = static_cast<std::uint32_t>(std::stoul(line));
            if (offsets[index] >= info.lineCount)
                return "line " + line + " is out of range: " + chipText + " has lines 0 to "
                       + std::to_string(info.lineCount - 1);
        } else if (const std::optional<std::uint32_t> offset = offsetOfName(chip, info, line)) {
            offsets[index] = *offset;
        } else {
            return chipText + " has no line named \"" + line + "\"; gpioinfo (package gpiod) shows "
                   "the names of its lines";
        }
        const auto earlier = std::find(offsets.begin(), offsets.begin() + index, offsets[index]);
        if (earlier != offsets.begin() + index)
            return spec.lines[earlier - offsets.begin()] + " and " + line + " are the same line of " + chipText;
    }
    return {};
}

} // namespace

GpioPort::GpioPort(SystemCalls& system, std::string consumer)
    : system_(system)
    , consumer_(std::move(consumer))
    , lines_(system)
{
}

std::string GpioPort::checkSpec(const std::string& spec) const
{
    GpioSpec parsed;
    return parseGpioSpec(spec, parsed);
}

bool GpioPort::open(const std::string& spec)
{
    if (lines_.isRequested())
        return true;
    name_ = spec;
    writeError_.clear();
    GpioSpec parsed;
    failure_ = parseGpioSpec(spec, parsed);
    if (!failure_.empty())
        return false;
    GpioChip chip(system_);
    failure_ = openChip(parsed, chip);
    if (failure_.empty())
        failure_ = requestLines(parsed, chip);
    // The SPEC names the chip and the lines the user meant.
    if (!failure_.empty())
        failure_ = spec + ": " + failure_;
    return failure_.empty();
}

// A label is found by asking each chip for its own.
std::string GpioPort::openChip(const GpioSpec& spec, GpioChip& chip)
{
    UnopenedChip unopened;
    std::optional<std::string> device = deviceOfChipName(spec.chip);
    if (!device)
        device = findChipByLabel(system_, spec.chip, unopened);
    if (!device && !unopened.device.empty())
        return "no GPIO chip that could be opened has the label \"" + spec.chip + "\"; "
               + describeGpioFailure("open", unopened.device, unopened.error);
    if (!device)
        return "no GPIO chip has the label \"" + spec.chip + "\"; " + kListTheChips;
    if (const std::optional<int> error = chip.open(*device))
        return describeGpioFailure("open", *device, *error);
    return {};
}

std::string GpioPort::requestLines(const GpioSpec& spec, const GpioChip& chip)
{
    const std::optional<GpioChipInfo> info = chip.info();
    if (!info)
        return describeGpioFailure("read the GPIO chip", chip.device(), errno);
    const std::string chipText = chipInWords(chip.device(), info->label);
    if (std::string problem = resolveOffsets(spec, chip, *info, chipText, offsets_); !problem.empty())
        return problem;
    const int error = lines_.request(chip.fd(), offsets_, consumer_);
    if (error == 0)
        return {};
    if (error == EBUSY) {
        const std::string holders = describeHeldLines(chip);
        if (!holders.empty())
            return holders + "; stop whatever holds it or choose other lines";
    }
    return describeGpioFailure("request the lines of", chipText, error);
}

// Who holds the lines that are in use, from the chip's own line info.
std::string GpioPort::describeHeldLines(const GpioChip& chip) const
{
    std::string holders;
    for (const std::uint32_t offset : offsets_) {
        const std::optional<GpioLineInfo> line = chip.lineInfo(offset);
        if (!line || !line->used)
            continue;
        const std::string holder = line->consumer.empty() ? "a holder that gives no name" : "\"" + line->consumer + "\"";
        holders += (holders.empty() ? "" : ", ") + lineInWords(offset, line->name) + " is in use by " + holder;
    }
    return holders;
}

bool GpioPort::write(std::uint8_t value)
{
    return writeError_.note([&] { return lines_.write(value); });
}

void GpioPort::close()
{
    lines_.release();
}

std::string GpioPort::name() const
{
    return name_;
}

std::string GpioPort::failure() const
{
    if (writeError_.happened())
        return writeError_.reason();
    return failure_;
}

bool GpioPort::writeIsSignalSafe() const
{
    return true;
}

std::vector<FoundPort> GpioPort::list()
{
    return listGpioChips(system_);
}

std::string GpioPort::whereToLook() const
{
    return "no GPIO chip in /dev: this machine has no GPIO pins, or its kernel lacks the GPIO "
           "character device (/dev/gpiochipN)";
}
