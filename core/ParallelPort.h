#pragma once

#include "PortAccess.h"

#include <cstdint>
#include <string>

// The data register of the first parallel port, reached through the port-access layer.
class ParallelPort {
public:
    static constexpr std::uint16_t address = dataRegisterAddress;

    ParallelPort();
    ~ParallelPort();
    ParallelPort(const ParallelPort&) = delete;
    ParallelPort& operator=(const ParallelPort&) = delete;

    // Writes the value's low byte; the result is ignored as nothing reads back.
    void write(std::int32_t value);
    bool isReady() const;
    // What went wrong when the port is not ready, for the user.
    std::string failureReason() const;

private:
    bool ready;
    std::string failure;
};
