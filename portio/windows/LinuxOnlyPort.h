#pragma once

#include "Port.h"

#include <string>

// A kind of port that this system cannot drive (GPIO lines on Windows): its
// SPECs are known, so that naming one says where it works instead of "unknown
// port".
class LinuxOnlyPort final : public Port {
public:
    // what: the kind in words, e.g. "GPIO lines"; instead: the kinds to use here.
    LinuxOnlyPort(std::string what, std::string instead);

    std::string checkSpec(const std::string& spec) const override;
    bool open(const std::string& spec) override;
    bool write(std::uint8_t value) override;
    void close() override;
    std::string name() const override;
    std::string failure() const override;
    bool writeIsSignalSafe() const override;
    std::vector<FoundPort> list() override;
    std::string whereToLook() const override;

private:
    std::string refusal(const std::string& spec) const;

    const std::string what_;
    const std::string instead_;
    std::string name_;
};
