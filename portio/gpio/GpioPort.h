#pragma once

#include "GpioLines.h"
#include "GpioSpec.h"
#include "Port.h"
#include "WriteError.h"
#include "SystemCalls.h"

#include <string>

class GpioChip;

// Four GPIO lines of one chip through the kernel's GPIO character device,
// SPEC "gpio:CHIP:L0,L1,L2,L3": a Raspberry Pi's header pins, for example.
class GpioPort final : public Port {
public:
    static constexpr const char* prefix = gpiospec::prefix;
    static constexpr const char* form = gpiospec::form;

    // consumer is what the kernel shows as the holder of the lines.
    GpioPort(SystemCalls& system, std::string consumer);

    std::string checkSpec(const std::string& spec) const override;
    bool open(const std::string& spec) override;
    // Async-signal-safe.
    bool write(std::uint8_t value) override;
    void close() override;
    std::string name() const override;
    std::string failure() const override;
    bool writeIsSignalSafe() const override;
    // Every chip, with its label, its number of lines and a SPEC to start from.
    std::vector<FoundPort> list() override;
    std::string whereToLook() const override;

private:
    std::string openChip(const GpioSpec& spec, GpioChip& chip);
    std::string requestLines(const GpioSpec& spec, const GpioChip& chip);
    std::string describeHeldLines(const GpioChip& chip) const;

    SystemCalls& system_;
    const std::string consumer_;
    GpioLines lines_;
    std::array<std::uint32_t, kDataLineCount> offsets_{};
    std::string name_;
    std::string failure_;
    WriteError writeError_;
};
