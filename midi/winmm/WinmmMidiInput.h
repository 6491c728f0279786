#pragma once

#include "MidiPort.h"
#include "WinmmFunctions.h"

#include <condition_variable>
#include <mutex>
#include <vector>

// A MIDI input of winmm. Short messages come to a callback one by one; System
// Exclusive bytes come in MIDIHDR buffers that the driver hands back as they
// fill (or at F7), and that are queued again on every read, so that a dump
// never finds the driver without room.
class WinmmMidiInput : public MidiInput {
public:
    WinmmMidiInput(const WinmmFunctions& winmm, std::string name);
    ~WinmmMidiInput() override;
    WinmmMidiInput(const WinmmMidiInput&) = delete;
    WinmmMidiInput& operator=(const WinmmMidiInput&) = delete;

    // Opens the device, queues every buffer and starts the input; the result
    // of the call that failed, with failure() saying which.
    MMRESULT open(UINT device);

    bool dropPending() override;
    bool read(MidiBytes& bytes, std::chrono::milliseconds timeout) override;
    bool overrunBytes(std::size_t& dropped) override;
    std::string name() const override { return name_; }
    std::string failure() const override { return failure_; }

private:
    static void CALLBACK arrived(HMIDIIN, UINT message, DWORD_PTR instance, DWORD_PTR first, DWORD_PTR second);
    void take(UINT message, DWORD_PTR first);
    MMRESULT fail(const std::string& what, MMRESULT result);
    // Queues again the buffers the driver has handed back.
    MMRESULT queueReturned();
    // Stops the input and waits for every buffer to come back, its bytes
    // thrown away.
    MMRESULT takeBuffersBack();
    void close();

    const WinmmFunctions& winmm_;
    std::string name_;
    std::string failure_;
    HMIDIIN handle_ = nullptr;
    std::vector<char> storage_;
    std::vector<MIDIHDR> headers_;
    std::size_t prepared_ = 0;

    // Shared with the driver's thread, which calls arrived().
    std::mutex mutex_;
    std::condition_variable changed_;
    MidiBytes received_;
    std::vector<MIDIHDR*> returned_;
    std::size_t queued_ = 0;
    bool discarding_ = false;
    bool gone_ = false;
};

// The System Exclusive buffers: each small, so that one short message that
// ends in it hands back little room, and together 64 KiB, a whole dump of the
// PMC10 several times over, so that a reader held up loses nothing.
constexpr std::size_t sysexBufferBytes = 256;
constexpr std::size_t sysexBufferCount = 256;
