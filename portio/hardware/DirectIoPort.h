#pragma once

#include "DirectIoSession.h"
#include "IoAddress.h"
#include "Port.h"
#include "SystemCalls.h"

#include <cstdint>
#include <string>

// The data register of a parallel port written with outb, SPEC "io:0xADDR";
// for ports that ppdev does not drive. Needs root.
class DirectIoPort final : public Port {
public:
    static constexpr const char* prefix = ioaddress::prefix;
    static constexpr const char* form = ioaddress::form;

    explicit DirectIoPort(SystemCalls& system);

    std::string checkSpec(const std::string& spec) const override;
    bool open(const std::string& spec) override;
    // Async-signal-safe; outb cannot fail once ioperm granted the port.
    bool write(std::uint8_t value) override;
    void close() override;
    std::string name() const override;
    std::string failure() const override;
    bool writeIsSignalSafe() const override;
    // Nothing: the ppdev kind lists the ports and their addresses.
    std::vector<FoundPort> list() override;
    std::string whereToLook() const override;

private:
    DirectIoSession session_;
    std::uint16_t address_ = 0;
    std::string failure_;
};
