#include "KeyLights.h"

#include "FrontPanel.h"

#include <FL/Fl.H>

#include <utility>

KeyLights::KeyLights(FrontPanel& panel, std::function<void()> serveEvents)
    : panel(panel)
    , serveEvents(std::move(serveEvents))
{
}

void KeyLights::keyPressed(std::int32_t code)
{
    panel.lightKey(code);
    Fl::flush();
}

void KeyLights::keyReleased()
{
    panel.lightKey(0);
    serveEvents();
}
