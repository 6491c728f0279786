#pragma once

#include "Port.h"

#include <atomic>
#include <ctime>
#include <string>

// A port that needs no hardware: every write becomes one trace line
// "<microseconds since opening> 0x378 0x<byte>", written to the file named by
// PMC10_SIM_TRACE, or to standard error without it. PMC10_SIM_FAIL=1 makes the
// opening fail, as a missing port would; PMC10_SIM_LOSE_AFTER=N makes every
// write after the Nth fail, as a port unplugged in the middle of a run would;
// PMC10_SIM_MISSING=SPEC makes the port SPEC fail to open, as one this machine
// does not have. The port the user chose is named, not used.
class SimulatedPort : public Port {
public:
    SimulatedPort() = default;
    ~SimulatedPort() override;

    std::string checkSpec(const std::string& spec) const override;
    bool open(const std::string& spec) override;
    // One write(2) of a line formatted with plain arithmetic: the signal
    // handlers may call it.
    bool write(std::uint8_t value) override;
    void close() override;
    std::string name() const override;
    std::string failure() const override;
    std::string lossReason() const override;
    bool writeIsSignalSafe() const override { return true; }
    std::vector<FoundPort> list() override { return {}; }
    std::string whereToLook() const override;

private:
    unsigned long long microsecondsSinceOpening() const;

    std::string inPlaceOf;
    int traceFd = -1;
    bool traceFdOwned = false;
    timespec start{};
    std::string openFailure;
    // Writes left before the port is lost; negative for never.
    std::atomic<long> writesLeft{-1};
    std::atomic<bool> lost{false};
};
