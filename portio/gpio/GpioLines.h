#pragma once

#include "GpioSpec.h"
#include "SystemCalls.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

// The four requested lines, outputs from request() until release(), driven
// together: bit n of a byte sets the line at index n, high for a set bit.
class GpioLines {
public:
    explicit GpioLines(SystemCalls& system);
    ~GpioLines();
    GpioLines(const GpioLines&) = delete;
    GpioLines& operator=(const GpioLines&) = delete;

    // Requests offsets on the chip open at chipFd, already idle. Returns
    // errno on failure, else 0.
    int request(int chipFd, const std::array<std::uint32_t, kDataLineCount>& offsets,
                const std::string& consumer);

    // All four levels in one call, so a key code never shows half changed.
    // Async-signal-safe: false when no lines are held or the call failed.
    bool write(std::uint8_t value);

    // Sets the lines idle first, so that whatever level the driver keeps
    // after the release is idle.
    void release();
    bool isRequested() const;

private:
    SystemCalls& system_;
    // Read by signal handlers, so it is published only once the lines are ours.
    std::atomic<int> fd_{-1};
    static_assert(std::atomic<int>::is_always_lock_free);
};
