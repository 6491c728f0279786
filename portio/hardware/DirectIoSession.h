#pragma once

#include "SystemCalls.h"

#include <atomic>
#include <cstdint>
#include <optional>

// Writing one I/O port with outb after ioperm opened it to this process; the
// fallback when ppdev cannot be used. It needs root (CAP_SYS_RAWIO).
class DirectIoSession {
public:
    explicit DirectIoSession(SystemCalls& system);
    ~DirectIoSession();
    DirectIoSession(const DirectIoSession&) = delete;
    DirectIoSession& operator=(const DirectIoSession&) = delete;

    // errno of ioperm when access to port was refused.
    std::optional<int> enable(std::uint16_t port);

    // Async-signal-safe: false unless port is the one enabled.
    bool write(std::uint16_t port, std::uint8_t value);

    void disable();
    bool isEnabled() const;
    // Which of the two an ENOSYS from enable means: a system that forbids
    // direct I/O, or a processor without I/O ports.
    bool processorHasIoPorts() const { return system_.processorHasIoPorts(); }

private:
    static constexpr std::uint32_t kNone = 0x10000; // above every I/O port

    SystemCalls& system_;
    // Read by signal handlers, so it is set only once access is granted.
    std::atomic<std::uint32_t> port_{kNone};
    static_assert(std::atomic<std::uint32_t>::is_always_lock_free);
};
