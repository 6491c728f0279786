#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using MidiBytes = std::vector<std::uint8_t>;

// One open MIDI input: the bytes a MIDI interface's IN socket receives,
// unchanged, in order.
class MidiInput {
public:
    virtual ~MidiInput() = default;

    // Forgets the bytes that arrived before now; those that come from now on
    // are kept for read().
    virtual bool dropPending() = 0;

    // Waits at most timeout for bytes and appends those that arrived to bytes;
    // returns with none on a time-out or an interrupting signal. False when
    // the input failed (failure() says why).
    virtual bool read(MidiBytes& bytes, std::chrono::milliseconds timeout) = 0;

    // How many bytes the system had to throw away since the last call because
    // they were not read in time; false when it cannot be asked.
    virtual bool overrunBytes(std::size_t& dropped) = 0;

    // The port's name, as it was opened.
    virtual std::string name() const = 0;
    virtual std::string failure() const = 0;
};

// One open MIDI output: the interface's OUT socket.
class MidiOutput {
public:
    virtual ~MidiOutput() = default;

    // Returns once every byte has left the system's buffer, so that what
    // remains is the time on the wire. False when it failed.
    virtual bool writeAndDrain(const MidiBytes& bytes) = 0;

    virtual std::string name() const = 0;
    virtual std::string failure() const = 0;
};
