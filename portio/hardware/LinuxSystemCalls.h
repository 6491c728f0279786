#pragma once

#include "SystemCalls.h"

// The real calls. The ones on the writing path (ioctl, outb) are
// async-signal-safe, as a write from a signal handler needs.
class LinuxSystemCalls final : public SystemCalls {
public:
    int openFile(const char* path, int flags) override;
    int closeFile(int fd) override;
    int flock(int fd, int operation) override;
    int ioctl(int fd, unsigned long request, void* argument) override;
    int ioperm(unsigned long firstPort, unsigned long count, int enable) override;
    void outb(std::uint8_t value, std::uint16_t port) override;
    bool processorHasIoPorts() const override;
    std::optional<std::string> readTextFile(const std::string& path) override;
    std::optional<std::vector<std::string>> listDirectory(const std::string& path) override;
};
