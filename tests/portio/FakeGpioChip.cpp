#include "FakeGpioChip.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <utility>
#include <sys/ioctl.h>
// After sys/ioctl.h, whose _IO macros it uses.
#include <linux/gpio.h>

namespace {

std::string hex(unsigned long long value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", value);
    return text;
}

const std::pair<unsigned long long, const char*> kFlagNames[] = {
    {GPIO_V2_LINE_FLAG_USED, "USED"},
    {GPIO_V2_LINE_FLAG_ACTIVE_LOW, "ACTIVE_LOW"},
    {GPIO_V2_LINE_FLAG_INPUT, "INPUT"},
    {GPIO_V2_LINE_FLAG_OUTPUT, "OUTPUT"},
    {GPIO_V2_LINE_FLAG_OPEN_DRAIN, "OPEN_DRAIN"},
    {GPIO_V2_LINE_FLAG_OPEN_SOURCE, "OPEN_SOURCE"},
    {GPIO_V2_LINE_FLAG_BIAS_PULL_UP, "BIAS_PULL_UP"},
    {GPIO_V2_LINE_FLAG_BIAS_PULL_DOWN, "BIAS_PULL_DOWN"},
    {GPIO_V2_LINE_FLAG_BIAS_DISABLED, "BIAS_DISABLED"},
};

std::string flagsInWords(unsigned long long flags)
{
    std::string words;
    for (const auto& [flag, name] : kFlagNames) {
        if (flags & flag) {
            words += (words.empty() ? "" : "|") + std::string(name);
            flags &= ~flag;
        }
    }
    if (flags != 0 || words.empty())
        words += (words.empty() ? "" : "|") + hex(flags);
    return words;
}

std::string attributeInWords(const gpio_v2_line_config_attribute& attribute)
{
    switch (attribute.attr.id) {
    case GPIO_V2_LINE_ATTR_ID_FLAGS:
        return "FLAGS " + flagsInWords(attribute.attr.flags) + " mask " + hex(attribute.mask);
    case GPIO_V2_LINE_ATTR_ID_OUTPUT_VALUES:
        return "OUTPUT_VALUES " + hex(attribute.attr.values) + " mask " + hex(attribute.mask);
    default:
        return "id " + std::to_string(attribute.attr.id) + " mask " + hex(attribute.mask);
    }
}

// Every field a request may carry, so that a stray one shows in the text.
std::string requestInWords(const gpio_v2_line_request& request)
{
    std::string text = "GPIO_V2_GET_LINE offsets ";
    for (unsigned index = 0; index < request.num_lines && index < GPIO_V2_LINES_MAX; ++index)
        text += (index ? "," : "") + std::to_string(request.offsets[index]);
    text += " consumer " + std::string(request.consumer, strnlen(request.consumer, sizeof request.consumer));
    text += " flags " + flagsInWords(request.config.flags);
    for (unsigned index = 0; index < request.config.num_attrs && index < GPIO_V2_LINE_NUM_ATTRS_MAX; ++index)
        text += ", " + attributeInWords(request.config.attrs[index]);
    if (request.event_buffer_size != 0)
        text += ", event_buffer_size " + std::to_string(request.event_buffer_size);
    return text;
}

// The kernel truncates names to fit, always with a NUL at the end.
template <std::size_t N>
void copyName(char (&field)[N], const std::string& text)
{
    std::snprintf(field, N, "%s", text.c_str());
}

bool allZero(const void* bytes, std::size_t size)
{
    const auto* byte = static_cast<const unsigned char*>(bytes);
    return std::all_of(byte, byte + size, [](unsigned char value) { return value == 0; });
}

int answerLineInfo(const FakeGpioChip& chip, gpio_v2_line_info& info)
{
    if (info.offset >= chip.lines.size() || !allZero(info.padding, sizeof info.padding))
        return EINVAL;
    const FakeGpioLine& line = chip.lines[info.offset];
    copyName(info.name, line.name);
    copyName(info.consumer, line.consumer);
    info.flags = line.used ? GPIO_V2_LINE_FLAG_USED : 0;
    return 0;
}

// gpio_v2_line_flags_validate of drivers/gpio/gpiolib-cdev.c (no HTE).
bool validFlags(std::uint64_t flags)
{
    constexpr std::uint64_t direction = GPIO_V2_LINE_FLAG_INPUT | GPIO_V2_LINE_FLAG_OUTPUT;
    constexpr std::uint64_t edges = GPIO_V2_LINE_FLAG_EDGE_RISING | GPIO_V2_LINE_FLAG_EDGE_FALLING;
    constexpr std::uint64_t drives = GPIO_V2_LINE_FLAG_OPEN_DRAIN | GPIO_V2_LINE_FLAG_OPEN_SOURCE;
    constexpr std::uint64_t biases =
        GPIO_V2_LINE_FLAG_BIAS_PULL_UP | GPIO_V2_LINE_FLAG_BIAS_PULL_DOWN | GPIO_V2_LINE_FLAG_BIAS_DISABLED;
    constexpr std::uint64_t known = GPIO_V2_LINE_FLAG_USED | GPIO_V2_LINE_FLAG_ACTIVE_LOW | direction | edges
        | drives | biases | GPIO_V2_LINE_FLAG_EVENT_CLOCK_REALTIME;
    const auto count = [flags](std::uint64_t group) { return __builtin_popcountll(flags & group); };
    return (flags & ~known) == 0 && count(direction) < 2 && ((flags & edges) == 0 || (flags & GPIO_V2_LINE_FLAG_INPUT))
        && count(drives) < 2 && ((flags & drives) == 0 || (flags & GPIO_V2_LINE_FLAG_OUTPUT))
        && ((flags & biases) == 0 || (flags & direction) != 0) && count(biases) < 2;
}

// gpio_v2_line_config_validate: the padding zero, and each line's flags (its
// first FLAGS attribute's, else the request's) valid.
int configRefusal(const gpio_v2_line_config& config, unsigned lines)
{
    if (config.num_attrs > GPIO_V2_LINE_NUM_ATTRS_MAX || !allZero(config.padding, sizeof config.padding))
        return EINVAL;
    for (unsigned index = 0; index < config.num_attrs; ++index)
        if (config.attrs[index].attr.padding != 0)
            return EINVAL;
    const std::size_t unused = GPIO_V2_LINE_NUM_ATTRS_MAX - config.num_attrs;
    if (!allZero(config.attrs + config.num_attrs, unused * sizeof *config.attrs))
        return EINVAL;
    for (unsigned line = 0; line < lines; ++line) {
        std::uint64_t flags = config.flags;
        for (unsigned index = 0; index < config.num_attrs; ++index) {
            const gpio_v2_line_config_attribute& attribute = config.attrs[index];
            if (attribute.attr.id == GPIO_V2_LINE_ATTR_ID_FLAGS && (attribute.mask >> line & 1) != 0) {
                flags = attribute.attr.flags;
                break;
            }
        }
        if (!validFlags(flags))
            return EINVAL;
    }
    return 0;
}

int answerLineRequest(const FakeGpioChip& chip, gpio_v2_line_request& request, int lineRequestFd)
{
    if (request.num_lines == 0 || request.num_lines > GPIO_V2_LINES_MAX
        || !allZero(request.padding, sizeof request.padding))
        return EINVAL;
    if (const int error = configRefusal(request.config, request.num_lines))
        return error;
    for (unsigned index = 0; index < request.num_lines; ++index) {
        if (request.offsets[index] >= chip.lines.size())
            return EINVAL;
    }
    for (unsigned index = 0; index < request.num_lines; ++index) {
        if (chip.lines[request.offsets[index]].used)
            return EBUSY;
    }
    request.fd = lineRequestFd;
    return 0;
}

} // namespace

FakeGpioChip FakeGpioChip::withLines(const std::string& name, const std::string& label, unsigned count)
{
    FakeGpioChip chip{name, label, {}};
    for (unsigned offset = 0; offset < count; ++offset)
        chip.lines.push_back({"GPIO" + std::to_string(offset), "", false});
    return chip;
}

std::string describeGpioIoctl(unsigned long request, const void* argument)
{
    switch (request) {
    case GPIO_GET_CHIPINFO_IOCTL:
        return "GPIO_GET_CHIPINFO";
    case GPIO_V2_GET_LINEINFO_IOCTL:
        return "GPIO_V2_GET_LINEINFO " + std::to_string(static_cast<const gpio_v2_line_info*>(argument)->offset);
    case GPIO_V2_GET_LINE_IOCTL:
        return requestInWords(*static_cast<const gpio_v2_line_request*>(argument));
    case GPIO_V2_LINE_SET_VALUES_IOCTL: {
        const auto* values = static_cast<const gpio_v2_line_values*>(argument);
        return "GPIO_V2_LINE_SET_VALUES bits " + hex(values->bits) + " mask " + hex(values->mask);
    }
    default:
        return {};
    }
}

int answerGpioIoctl(const FakeGpioChip& chip, unsigned long request, void* argument, int lineRequestFd)
{
    switch (request) {
    case GPIO_GET_CHIPINFO_IOCTL: {
        auto* info = static_cast<gpiochip_info*>(argument);
        copyName(info->name, chip.name);
        copyName(info->label, chip.label);
        info->lines = static_cast<__u32>(chip.lines.size());
        return 0;
    }
    case GPIO_V2_GET_LINEINFO_IOCTL:
        return answerLineInfo(chip, *static_cast<gpio_v2_line_info*>(argument));
    case GPIO_V2_GET_LINE_IOCTL:
        return answerLineRequest(chip, *static_cast<gpio_v2_line_request*>(argument), lineRequestFd);
    default:
        return ENOTTY;
    }
}

void FakeLineLevels::grant(const void* lineRequest)
{
    const auto& request = *static_cast<const gpio_v2_line_request*>(lineRequest);
    offsets.assign(request.offsets, request.offsets + request.num_lines);
    gpio_v2_line_values initial{};
    for (unsigned index = 0; index < request.config.num_attrs; ++index) {
        const gpio_v2_line_config_attribute& attribute = request.config.attrs[index];
        if (attribute.attr.id == GPIO_V2_LINE_ATTR_ID_OUTPUT_VALUES) {
            initial.bits = attribute.attr.values;
            initial.mask = attribute.mask;
        }
    }
    for (const unsigned offset : offsets)
        levels[offset] = false;
    set(&initial);
}

void FakeLineLevels::set(const void* lineValues)
{
    const auto& values = *static_cast<const gpio_v2_line_values*>(lineValues);
    for (std::size_t index = 0; index < offsets.size(); ++index) {
        if (values.mask >> index & 1)
            levels[offsets[index]] = (values.bits >> index & 1) != 0;
    }
}
