#pragma once

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

// The system's reason for the last failed write of a port. Writes may run in
// a signal handler that interrupted code about to read errno, so errno is
// left as it was and the reason is kept here for failure() to give later.
class WriteError {
public:
    // Runs write(), which returns false with errno set when it fails.
    // Async-signal-safe when write() is.
    template <typename Write>
    bool note(Write write)
    {
        const int savedErrno = errno;
        const bool written = write();
        if (!written)
            error_ = errno;
        errno = savedErrno;
        return written;
    }

    void clear() { error_ = 0; }
    bool happened() const { return error_ != 0; }
    std::string reason() const { return std::strerror(error_); }

private:
    std::atomic<int> error_{0};
    static_assert(std::atomic<int>::is_always_lock_free);
};
