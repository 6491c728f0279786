#pragma once

#include "MidiPort.h"
#include "WinmmFunctions.h"

#include <condition_variable>
#include <mutex>

// A MIDI output of winmm: System Exclusive messages through midiOutLongMsg,
// any other through midiOutShortMsg; a write returns once the driver has
// handed the buffer back.
class WinmmMidiOutput : public MidiOutput {
public:
    WinmmMidiOutput(const WinmmFunctions& winmm, std::string name);
    ~WinmmMidiOutput() override;
    WinmmMidiOutput(const WinmmMidiOutput&) = delete;
    WinmmMidiOutput& operator=(const WinmmMidiOutput&) = delete;

    // The result of midiOutOpen.
    MMRESULT open(UINT device);

    bool writeAndDrain(const MidiBytes& bytes) override;
    std::string name() const override { return name_; }
    std::string failure() const override { return failure_; }

private:
    static void CALLBACK done(HMIDIOUT, UINT message, DWORD_PTR instance, DWORD_PTR first, DWORD_PTR second);
    bool fail(MMRESULT result);
    bool sendLong(const std::uint8_t* bytes, std::size_t size);

    const WinmmFunctions& winmm_;
    std::string name_;
    std::string failure_;
    HMIDIOUT handle_ = nullptr;

    // Shared with the driver's thread, which calls done().
    std::mutex mutex_;
    std::condition_variable changed_;
    bool gone_ = false;
};
