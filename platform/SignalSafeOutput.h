#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A file or standard error that signal handlers may write to as well: each
// write is one system call and takes no lock, so a line goes out whole or not
// at all.
class SignalSafeOutput {
public:
    SignalSafeOutput() = default;
    ~SignalSafeOutput();
    SignalSafeOutput(const SignalSafeOutput&) = delete;
    SignalSafeOutput& operator=(const SignalSafeOutput&) = delete;

    // Writes from now on go to the file at path, created or emptied and not
    // inherited by the programs this one starts; why it cannot be opened,
    // empty when it is.
    std::string openFile(const std::string& path);
    // Writes from now on go to standard error.
    void useStandardError();
    bool isOpen() const { return handle_ != closed; }
    // Writes go nowhere, and a file opened is closed.
    void close();

    bool write(const char* text, std::size_t size);

private:
    static constexpr std::intptr_t closed = -1;

    // A file descriptor, or a Windows handle (whose invalid value is -1 too).
    std::intptr_t handle_ = closed;
    bool owned_ = false;
};
