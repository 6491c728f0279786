#include "GpioChip.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/ioctl.h>
// After sys/ioctl.h, whose _IO macros it uses.
#include <linux/gpio.h>

namespace {

constexpr const char* kDeviceDirectory = "/dev";
constexpr const char* kChipPrefix = "gpiochip";

// The kernel's names are NUL-padded but need not end in a NUL.
template <std::size_t N>
std::string textOf(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

// N of "gpiochipN", or nothing for any other name.
std::optional<unsigned long> chipNumber(const std::string& name)
{
    const std::size_t prefixLength = std::strlen(kChipPrefix);
    if (name.compare(0, prefixLength, kChipPrefix) != 0 || name.size() == prefixLength
        || name.size() > prefixLength + 9
        || name.find_first_not_of("0123456789", prefixLength) != std::string::npos)
        return std::nullopt;
    return std::stoul(name.substr(prefixLength));
}

} // namespace

GpioChip::GpioChip(SystemCalls& system)
    : system_(system)
{
}

GpioChip::~GpioChip()
{
    if (fd_ >= 0)
        system_.closeFile(fd_);
}

std::optional<int> GpioChip::open(const std::string& device)
{
    device_ = device;
    fd_ = system_.openFile(device.c_str(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0)
        return errno;
    return std::nullopt;
}

const std::string& GpioChip::device() const
{
    return device_;
}

int GpioChip::fd() const
{
    return fd_;
}

std::optional<GpioChipInfo> GpioChip::info() const
{
    gpiochip_info info{};
    if (system_.ioctl(fd_, GPIO_GET_CHIPINFO_IOCTL, &info) < 0)
        return std::nullopt;
    return GpioChipInfo{textOf(info.name), textOf(info.label), info.lines};
}

std::optional<GpioLineInfo> GpioChip::lineInfo(std::uint32_t offset) const
{
    gpio_v2_line_info info{};
    info.offset = offset;
    if (system_.ioctl(fd_, GPIO_V2_GET_LINEINFO_IOCTL, &info) < 0)
        return std::nullopt;
    return GpioLineInfo{textOf(info.name), textOf(info.consumer), (info.flags & GPIO_V2_LINE_FLAG_USED) != 0};
}

std::vector<std::string> listGpioChipDevices(SystemCalls& system)
{
    std::map<unsigned long, std::string> byNumber;
    for (const std::string& name : system.listDirectory(kDeviceDirectory).value_or(std::vector<std::string>{})) {
        if (const std::optional<unsigned long> number = chipNumber(name))
            byNumber[*number] = std::string(kDeviceDirectory) + "/" + name;
    }
    std::vector<std::string> devices;
    for (const auto& [number, device] : byNumber)
        devices.push_back(device);
    return devices;
}

std::optional<std::string> deviceOfChipName(const std::string& chip)
{
    if (chip.front() == '/')
        return chip;
    if (chipNumber(chip))
        return std::string(kDeviceDirectory) + "/" + chip;
    return std::nullopt;
}

std::optional<std::string> findChipByLabel(SystemCalls& system, const std::string& label, UnopenedChip& unopened)
{
    for (const std::string& device : listGpioChipDevices(system)) {
        GpioChip chip(system);
        if (const std::optional<int> error = chip.open(device)) {
            if (unopened.device.empty())
                unopened = {device, *error};
            continue;
        }
        const std::optional<GpioChipInfo> info = chip.info();
        if (info && info->label == label)
            return device;
    }
    return std::nullopt;
}
