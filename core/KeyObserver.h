#pragma once

#include <cstdint>
#include <string>

// Told when the device holds a key and when it lets go, e.g. to show the key
// on a picture, which word each stroke comes from, e.g. to name it, and what
// the device has to say, for a front end to print or show. The device knows
// nothing else about whoever watches; each watcher overrides only what it
// needs.
class KeyObserver {
public:
    virtual ~KeyObserver() = default;

    // Called just before the stroke of every key word or hex byte the
    // interpreter sends, with the word as it reads it: upper case, and inside a
    // compound command the word of its expansion ("MENU", "5", "0XFB").
    virtual void wordSent(const std::string& /*word*/) {}
    // Called just before the code goes out, so that a picture is never behind
    // the port; the idle byte is never reported as a key.
    virtual void keyPressed(std::int32_t /*code*/) {}
    // Called just after the idle byte that ends the hold.
    virtual void keyReleased() {}
    // The way back to performance mode a channel change is about to walk,
    // as returnPathText gives it.
    virtual void wayBackTold(const std::string& /*wayBack*/) {}
    // A word or number the device does not act on, and what it says about it
    // (unknownWordWarning, invalidChannelMessage, invalidPedalMessage).
    virtual void warning(const std::string& /*text*/) {}
};
