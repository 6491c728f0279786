#pragma once

#include "FakeGpioChip.h"
#include "SystemCalls.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

// Records every call as one line of text ("ioctl PPWDATA 0xfb") and fails a
// call when the test queued an errno for exactly that line; each queued errno
// fails one call, and a queued 0 lets one call succeed. The GPIO chips answer
// their ioctls as the kernel would, and so does a parallel port device for
// what it needs claimed first.
class RecordingSystemCalls final : public SystemCalls {
public:
    static constexpr int kDeviceFd = 7;
    // What a granted GPIO line request gets; calls on it end in " on the lines".
    static constexpr int kLineRequestFd = 8;

    std::vector<std::string> calls;
    std::map<std::string, std::deque<int>> errors;
    std::map<std::string, std::string> files;
    std::map<std::string, std::vector<std::string>> directories;
    std::map<std::string, FakeGpioChip> gpioChips; // by device path
    FakeLineLevels gpioLines;
    // A PC unless a test makes the machine an ARM board.
    bool ioPorts = true;
    // Opened or granted and not closed yet.
    int descriptorsOpen = 0;

    int openFile(const char* path, int flags) override;
    int closeFile(int fd) override;
    int flock(int fd, int operation) override;
    int ioctl(int fd, unsigned long request, void* argument) override;
    int ioperm(unsigned long firstPort, unsigned long count, int enable) override;
    void outb(std::uint8_t value, std::uint16_t port) override;
    bool processorHasIoPorts() const override { return ioPorts; }
    std::optional<std::string> readTextFile(const std::string& path) override;
    std::optional<std::vector<std::string>> listDirectory(const std::string& path) override;

private:
    int record(const std::string& call, int success = 0);
    static std::string onDevice(int fd, const std::string& call);

    // The device kDeviceFd stands for: the one opened last.
    std::string openedDevice_;
    // The parallel port is claimed through kDeviceFd.
    bool claimed_ = false;
};
