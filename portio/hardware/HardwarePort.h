#pragma once

#include "DirectIoSession.h"
#include "Port.h"
#include "WriteError.h"
#include "PpdevSession.h"
#include "SystemCalls.h"

#include <cstdint>
#include <string>

// The automatic choice when the user names no port: the ppdev device of the
// parallel port at dataRegister, else direct I/O at that address.
class HardwarePort final : public Port {
public:
    // Advice on the other kinds of port the machine has, for when it has no
    // parallel port; empty when there is none to give.
    using OtherPortsAdvice = std::string (*)(SystemCalls& system);

    HardwarePort(SystemCalls& system, std::uint16_t dataRegister, OtherPortsAdvice otherPorts);

    std::string checkSpec(const std::string& spec) const override;
    // spec is ignored: the port is found from the data register's address.
    void tellNoticesTo(PortNotice notice) override;
    bool open(const std::string& spec = {}) override;
    // Async-signal-safe.
    bool write(std::uint8_t value) override;
    void close() override;
    std::string name() const override;
    std::string failure() const override;
    bool writeIsSignalSafe() const override;
    std::vector<FoundPort> list() override;
    std::string whereToLook() const override;

private:
    bool isOpen() const;

    SystemCalls& system_;
    const std::uint16_t dataRegister_;
    const OtherPortsAdvice otherPorts_;
    PpdevSession ppdev_;
    DirectIoSession directIo_;
    std::string device_;
    std::string failure_;
    PortNotice notice_;
    WriteError writeError_;
};
