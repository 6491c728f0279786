#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The few system calls the port kinds make, behind one interface so
// the unit tests can record them and inject failures. Each call keeps the
// POSIX convention: -1 with errno set on failure.
class SystemCalls {
public:
    virtual ~SystemCalls() = default;

    virtual int openFile(const char* path, int flags) = 0;
    virtual int closeFile(int fd) = 0;
    virtual int flock(int fd, int operation) = 0;
    virtual int ioctl(int fd, unsigned long request, void* argument) = 0;
    virtual int ioperm(unsigned long firstPort, unsigned long count, int enable) = 0;
    virtual void outb(std::uint8_t value, std::uint16_t port) = 0;
    // False where the processor has no I/O ports (all but x86), so that an
    // ENOSYS from ioperm is told apart from a system that forbids it.
    virtual bool processorHasIoPorts() const = 0;

    // Whole contents of a small text file such as those under /proc; empty
    // optional when it cannot be read.
    virtual std::optional<std::string> readTextFile(const std::string& path) = 0;

    // The names in a directory, "." and ".." left out, in no particular
    // order; empty optional when it cannot be read.
    virtual std::optional<std::vector<std::string>> listDirectory(const std::string& path) = 0;
};

// The calls the port kinds make: the real ones, unless a test put its own in
// their place (nullptr puts the real ones back).
SystemCalls& systemCalls();
void replaceSystemCalls(SystemCalls* calls);
