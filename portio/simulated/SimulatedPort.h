#pragma once

#include "Port.h"
#include "SignalSafeOutput.h"

#include <atomic>
#include <string>

// A port that needs no hardware: every write becomes one trace line
// "<microseconds since opening> 0x378 0x<byte>", written to the file named by
// PMC10_SIM_TRACE, or to standard error without it. PMC10_SIM_FAIL=1 makes the
// opening fail, as a missing port would; PMC10_SIM_LOSE_AFTER=N makes every
// write after the Nth fail, as a port unplugged in the middle of a run would;
// PMC10_SIM_MISSING=SPEC makes the port SPEC fail to open, as one this machine
// does not have. Opened for another SPEC, as the simulated programs open it in
// place of the port chosen, it names that port and leaves it alone.
class SimulatedPort : public Port {
public:
    // Its SPEC and its line in the listing.
    static constexpr const char* spec = "sim";
    static constexpr const char* details = "the simulated port (no hardware: a trace of every write)";
    // Where a simulated program's listing sends the user.
    static constexpr const char* onlySimulatedHint =
        "only the simulated port is used here; the programs without -sim list the ports of this machine";

    SimulatedPort() = default;
    ~SimulatedPort() override;

    std::string checkSpec(const std::string& spec) const override;
    bool open(const std::string& spec) override;
    // One write of a line formatted with plain arithmetic: the signal
    // handlers may call it.
    bool write(std::uint8_t value) override;
    void close() override;
    std::string name() const override;
    std::string failure() const override;
    std::string lossReason() const override;
    bool writeIsSignalSafe() const override { return true; }
    std::vector<FoundPort> list() override { return {{spec, details}}; }
    std::string whereToLook() const override;

private:
    unsigned long long microsecondsSinceOpening() const;

    std::string inPlaceOf;
    SignalSafeOutput trace;
    long long openedAt = 0; // monotonicNanoseconds() when opened
    std::string openFailure;
    // Writes left before the port is lost; negative for never.
    std::atomic<long> writesLeft{-1};
    std::atomic<bool> lost{false};
};
