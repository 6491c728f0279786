#pragma once

#include "DirectIoSession.h"
#include "PpdevSession.h"
#include "SystemCalls.h"

#include <cstdint>
#include <string>

// Access to the data register of one parallel port: through ppdev when the
// kernel offers it, else through direct I/O.
class HardwarePort {
public:
    HardwarePort(SystemCalls& system, std::uint16_t dataRegister);

    // True when the data register can be written; otherwise failure() says why.
    bool open();

    // Writes the low byte of value. Async-signal-safe; writes only to the
    // data register this port opened.
    bool write(std::uint16_t address, std::uint32_t value);

    // Safe to call more than once.
    void close();

    const std::string& failure() const;

private:
    bool isOpen() const;

    SystemCalls& system_;
    const std::uint16_t dataRegister_;
    PpdevSession ppdev_;
    DirectIoSession directIo_;
    std::string failure_;
};
