#pragma once

#include "FakePort.h"
#include "KeyObserver.h"

#include <cstdio>
#include <string>

// Logs its calls among the fake port's events, so a test sees where they fall
// between the writes and waits.
class LoggingObserver : public KeyObserver {
public:
    void wordSent(const std::string& word) override { fakeport::events().push_back("word " + word); }
    void keyPressed(std::int32_t code) override
    {
        char text[32];
        std::snprintf(text, sizeof text, "pressed %02x", static_cast<unsigned>(code));
        fakeport::events().push_back(text);
    }
    void keyReleased() override { fakeport::events().push_back("released"); }
};
