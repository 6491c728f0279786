#pragma once

#include "Port.h"
#include "SystemCalls.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

// The step of taking a ppdev port that failed, with errno at that moment.
struct PpdevFailure {
    const char* action; // completes "cannot <action> <device>"
    int error;
};

// One ppdev port, claimed with its data lines driven, from claim() until
// release(). The claim is held for the whole session so that two programs
// never interleave their key strokes on the same port.
class PpdevSession {
public:
    explicit PpdevSession(SystemCalls& system);
    ~PpdevSession();
    PpdevSession(const PpdevSession&) = delete;
    PpdevSession& operator=(const PpdevSession&) = delete;

    // Opens, locks and claims device; leaves nothing open when a step fails.
    // Another program's lock is waited for, after telling notice so.
    std::optional<PpdevFailure> claim(const std::string& device, const PortNotice& notice);

    // Async-signal-safe: false when no port is claimed or the write failed.
    bool writeData(std::uint8_t value);

    void release();
    bool isClaimed() const;

private:
    enum class Progress { Opened, Locked, Claimed };

    bool lockExclusively(int fd, const std::string& device, const PortNotice& notice);
    void undo(int fd, Progress reached);

    SystemCalls& system_;
    // Read by signal handlers, so it is published only once the port is ready.
    std::atomic<int> fd_{-1};
    static_assert(std::atomic<int>::is_always_lock_free);
};
