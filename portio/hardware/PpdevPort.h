#pragma once

#include "Port.h"
#include "WriteError.h"
#include "PpdevSession.h"
#include "SystemCalls.h"

#include <string>

// A parallel port named by its ppdev device, SPEC "/dev/parportN". Only that
// device is tried.
class PpdevPort final : public Port {
public:
    static constexpr const char* prefix = "/dev/parport";
    static constexpr const char* form = "/dev/parportN";

    explicit PpdevPort(SystemCalls& system);

    std::string checkSpec(const std::string& spec) const override;
    void tellNoticesTo(PortNotice notice) override;
    bool open(const std::string& spec) override;
    // Async-signal-safe.
    bool write(std::uint8_t value) override;
    void close() override;
    std::string name() const override;
    std::string failure() const override;
    bool writeIsSignalSafe() const override;
    // Every port the kernel lists, with its base address and the driver
    // holding it.
    std::vector<FoundPort> list() override;
    std::string whereToLook() const override;

private:
    SystemCalls& system_;
    PpdevSession session_;
    std::string device_;
    std::string failure_;
    PortNotice notice_;
    WriteError writeError_;
};
