#pragma once

#include "Clock.h"
#include "MidiPort.h"
#include "MidiPorts.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// Time that moves only when a test or a fake says so.
class FakeClock : public Clock {
public:
    std::chrono::microseconds now() override { return now_; }
    void sleepFor(std::chrono::microseconds duration) override
    {
        sleeps.push_back(duration);
        now_ += duration;
    }
    void moveTo(std::chrono::microseconds time) { now_ = std::max(now_, time); }

    std::vector<std::chrono::microseconds> sleeps;

private:
    std::chrono::microseconds now_{0};
};

// A MIDI input whose bytes arrive at set times of a fake clock: a read waits
// (moves the clock on) until the next arrival or its time-out.
class FakeMidiInput : public MidiInput {
public:
    explicit FakeMidiInput(FakeClock& clock) : clock_(clock) {}

    void arrive(std::chrono::microseconds at, MidiBytes bytes) { arrivals_.push_back({at, std::move(bytes)}); }
    // The system reports dropped bytes from time at on.
    void overrun(std::chrono::microseconds at, std::size_t bytes) { overruns_.push_back({at, bytes}); }
    // Reads fail from time at on.
    void failFrom(std::chrono::microseconds at) { failAt_ = at; }

    bool dropPending() override;
    bool read(MidiBytes& bytes, std::chrono::milliseconds timeout) override;
    bool overrunBytes(std::size_t& dropped) override;
    std::string name() const override { return "hw:CARD=Fake,DEV=0"; }
    std::string failure() const override { return failure_; }

    // Each call in order: "drop", "read 100" (its time-out in ms).
    std::vector<std::string> calls;

private:
    FakeClock& clock_;
    std::deque<std::pair<std::chrono::microseconds, MidiBytes>> arrivals_;
    std::deque<std::pair<std::chrono::microseconds, std::size_t>> overruns_;
    std::chrono::microseconds failAt_ = std::chrono::microseconds::max();
    std::string failure_;
};

// A MIDI output that notes each message with the time it was written.
class FakeMidiOutput : public MidiOutput {
public:
    explicit FakeMidiOutput(FakeClock& clock) : clock_(clock) {}

    bool writeAndDrain(const MidiBytes& bytes) override;
    std::string name() const override { return "hw:CARD=Fake,DEV=0"; }
    std::string failure() const override { return "cannot write to the MIDI port hw:CARD=Fake,DEV=0: No such device"; }

    std::vector<std::pair<std::chrono::microseconds, MidiBytes>> written;
    // The write with this number (from 0) fails.
    std::size_t failingWrite = static_cast<std::size_t>(-1);

private:
    FakeClock& clock_;
};

// One MIDI interface, "hw:CARD=Fake,DEV=0", whose input and output are the
// test's fakes, or that fails every open as the test says. The program asks
// on threads of its own while the test sets the failure.
class FakeMidiPorts : public MidiPorts {
public:
    FakeMidiPorts(FakeMidiInput& input, FakeMidiOutput& output) : input_(input), output_(output) {}

    std::vector<MidiPortEntry> list() override;
    OpenedMidi<MidiInput> openInput(const std::string& name) override;
    OpenedMidi<MidiOutput> openOutput(const std::string& name) override;

    // Every open fails with this while its problem is not none; there is no
    // port at all for noInterface.
    void fail(MidiFailure failure);
    // Each open in order: "input NAME", "output NAME".
    std::vector<std::string> opened() const;

private:
    FakeMidiInput& input_;
    FakeMidiOutput& output_;
    mutable std::mutex mutex_;
    MidiFailure failure_;
    std::vector<std::string> opened_;
};

// A System Exclusive message of size bytes: F0, data, F7.
MidiBytes sysexOfSize(std::size_t size, std::uint8_t data = 0x11);
