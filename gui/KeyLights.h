#pragma once

#include "KeyObserver.h"

#include <functional>

class FrontPanel;

// Lights the key the device holds on the panel, and keeps the windows alive
// during a walk: after each held key the events that came are served.
class KeyLights : public KeyObserver {
public:
    // serveEvents handles the events waiting, without blocking (Fl::check).
    KeyLights(FrontPanel& panel, std::function<void()> serveEvents);

    // Drawn at once, before the code goes out; no events are served while a
    // key is held, so the hold keeps its length.
    void keyPressed(std::int32_t code) override;
    void keyReleased() override;

private:
    FrontPanel& panel;
    std::function<void()> serveEvents;
};
