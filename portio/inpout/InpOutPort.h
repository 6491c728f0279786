#pragma once

#include "InpOutLibrary.h"
#include "IoAddress.h"
#include "Port.h"

#include <atomic>
#include <cstdint>
#include <string>

// The data register of a parallel port at an I/O address, SPEC "io:0xADDR",
// written through the user's port I/O driver; LPT1's address when the SPEC is
// empty, the automatic choice.
class InpOutPort final : public Port {
public:
    static constexpr const char* prefix = ioaddress::prefix;
    static constexpr const char* form = ioaddress::form;

    explicit InpOutPort(InpOutLibrary& library);
    ~InpOutPort() override;
    InpOutPort(const InpOutPort&) = delete;
    InpOutPort& operator=(const InpOutPort&) = delete;

    std::string checkSpec(const std::string& spec) const override;
    bool open(const std::string& spec) override;
    // One call into the driver, which cannot fail once it runs; safe from
    // the console event's thread.
    bool write(std::uint8_t value) override;
    // Leaves the lines idle.
    void close() override;
    std::string name() const override;
    std::string failure() const override;
    bool writeIsSignalSafe() const override;
    // Nothing: Windows tells a card's address in the Device Manager only.
    std::vector<FoundPort> list() override;
    std::string whereToLook() const override;

private:
    InpOutLibrary& library_;
    std::atomic<bool> open_{false};
    std::uint16_t address_ = 0;
    std::string failure_;
};
