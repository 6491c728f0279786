#pragma once

#include <map>
#include <string>
#include <vector>

struct FakeGpioLine {
    std::string name;
    std::string consumer;
    bool used = false;
};

// A GPIO chip as the kernel shows it through its character device.
struct FakeGpioChip {
    std::string name; // "gpiochip0"
    std::string label;
    std::vector<FakeGpioLine> lines;

    // count free lines named "GPIO0", "GPIO1"... as a Raspberry Pi names them.
    static FakeGpioChip withLines(const std::string& name, const std::string& label, unsigned count);
};

// The GPIO ioctls in words, with every field the port layer fills in, e.g.
// "GPIO_V2_LINE_SET_VALUES bits 0xb mask 0xf"; empty for any other request.
std::string describeGpioIoctl(unsigned long request, const void* argument);

// Answers a GPIO ioctl on chip as the kernel would: fills in the argument
// and returns 0, or returns the errno the kernel would give. A granted line
// request gets lineRequestFd.
int answerGpioIoctl(const FakeGpioChip& chip, unsigned long request, void* argument, int lineRequestFd);

// The levels a granted line request puts on the chip's lines, by offset:
// true for high.
struct FakeLineLevels {
    std::vector<unsigned> offsets; // in the order of the request
    std::map<unsigned, bool> levels;

    // From the request's initial output values; lines it sets none for are low.
    void grant(const void* lineRequest);
    void set(const void* lineValues);
};
