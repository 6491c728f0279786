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

    // Writes the value's low byte. On a port that was open, the first write
    // that fails loses the port: one more write tries to leave the lines idle,
    // and nothing is written after that.
    void write(std::int32_t value);
    bool isReady() const;
    bool isLost() const;
    // What went wrong when the port is not ready or was lost, for the user.
    std::string failureReason() const;
    // The open port in words, e.g. "/dev/parport0"; empty when it does not work.
    std::string name() const;

    // Gives the port up and opens it again, e.g. after it was lost.
    bool reopen();

private:
    bool ready;
    bool lost = false;
    std::string failure;
};
