#pragma once

#include "MidiPort.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The MIDI status bytes of System Exclusive data.
constexpr std::uint8_t sysexStart = 0xF0;
constexpr std::uint8_t sysexEnd = 0xF7;
// Clock, start, stop, active sensing and the like: from here up a byte may
// come between any two others, also inside a System Exclusive message.
constexpr std::uint8_t firstRealTimeByte = 0xF8;

// Takes the System Exclusive messages out of a stream of MIDI bytes.
// Real-time bytes are dropped wherever they are; bytes outside a message
// (other MIDI messages) are passed over; a status byte other than the end
// inside a message breaks it, and the parser then takes no more.
class SysexParser {
public:
    enum class Byte {
        realTime, // dropped, not activity
        other,    // outside any message
        sysex,    // part of a message
        broken,   // a status byte inside a message
    };

    Byte feed(std::uint8_t byte);

    bool inMessage() const { return inMessage_; }
    bool broken() const { return broken_; }
    const std::vector<MidiBytes>& messages() const { return messages_; }
    // Bytes of the complete messages and of the one under way.
    std::size_t sysexBytes() const { return completeBytes_ + current_.size(); }
    // Bytes of the message under way.
    std::size_t openBytes() const { return current_.size(); }

private:
    std::vector<MidiBytes> messages_;
    MidiBytes current_;
    std::size_t completeBytes_ = 0;
    bool inMessage_ = false;
    bool broken_ = false;
};

// A byte in the form messages give it: "0x9A".
std::string hexByte(std::uint8_t byte);
