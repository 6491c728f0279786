#pragma once

#include "SystemCalls.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the kernel says about a chip (GPIO_GET_CHIPINFO_IOCTL).
struct GpioChipInfo {
    std::string name;  // "gpiochip0"
    std::string label; // "pinctrl-bcm2711", may be empty
    std::uint32_t lineCount = 0;
};

// What the kernel says about one line (GPIO_V2_GET_LINEINFO_IOCTL).
struct GpioLineInfo {
    std::string name;     // "GPIO17", may be empty
    std::string consumer; // who holds it, may be empty even when used
    bool used = false;
};

// One GPIO character device, open from open() until the object goes. Opening
// a chip claims none of its lines.
class GpioChip {
public:
    explicit GpioChip(SystemCalls& system);
    ~GpioChip();
    GpioChip(const GpioChip&) = delete;
    GpioChip& operator=(const GpioChip&) = delete;

    // errno when the device cannot be opened, else nothing.
    std::optional<int> open(const std::string& device);
    const std::string& device() const;
    int fd() const;

    std::optional<GpioChipInfo> info() const;
    std::optional<GpioLineInfo> lineInfo(std::uint32_t offset) const;

private:
    SystemCalls& system_;
    std::string device_;
    int fd_ = -1;
};

// The chip devices in /dev, "/dev/gpiochip0" first, in the kernel's order.
std::vector<std::string> listGpioChipDevices(SystemCalls& system);

// The device of a CHIP written as "gpiochipN" or as a path; nothing for a
// label, which only the chips themselves know.
std::optional<std::string> deviceOfChipName(const std::string& chip);

// A chip that could not be opened, and errno.
struct UnopenedChip {
    std::string device;
    int error = 0;
};

// The device of the chip whose label is label, asking every chip in turn.
// Without one, the first chip that could not be asked, if any, is in
// unopened: the label may be that chip's.
std::optional<std::string> findChipByLabel(SystemCalls& system, const std::string& label, UnopenedChip& unopened);
