/*
 * Sorts MIDI bytes one at a time and gathers whole messages, with F0 and F7 included.
 */
#include "SysexParser.h"

#include <cstdio>

SysexParser::Byte SysexParser::feed(std::uint8_t byte)
{
    // Tested first, so a real-time byte never breaks a message.
    if (byte >= firstRealTimeByte)
        return Byte::realTime;
    if (broken_)
        return Byte::broken;
    if (!inMessage_) {
        if (byte != sysexStart)
            return Byte::other;
        inMessage_ = true;
        current_.assign(1, byte);
        return Byte::sysex;
    }
    if (byte < 0x80) {
        current_.push_back(byte);
        return Byte::sysex;
    }
    if (byte != sysexEnd) {
        broken_ = true;
        return Byte::broken;
    }
    current_.push_back(byte);
    completeBytes_ += current_.size();
    messages_.push_back(std::move(current_));
    // A moved-from vector has no promised content, but sysexBytes() and openBytes() need it empty
    // here.
    current_.clear();
    inMessage_ = false;
    return Byte::sysex;
}

std::string hexByte(std::uint8_t byte)
{
    char text[5];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}
