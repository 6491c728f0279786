#pragma once

#include <cstdint>

// Told when the device holds a key and when it lets go, e.g. to show the key
// on a picture. The device knows nothing else about whoever watches.
class KeyObserver {
public:
    virtual ~KeyObserver() = default;

    // Called just before the code goes out, so that a picture is never behind
    // the port; the idle byte is never reported as a key.
    virtual void keyPressed(std::int32_t code) = 0;
    // Called just after the idle byte that ends the hold.
    virtual void keyReleased() = 0;
};
