#pragma once

#include "KeyObserver.h"

#include <string>

class Pmc10;

// While it lives, names every key on standard error as it is pressed, one a
// line, by the word it is sent as ("MENU", "ENTER", "5"), so that a user can
// follow along on the PMC10's display.
class KeyNaming : public KeyObserver {
public:
    explicit KeyNaming(Pmc10& device);
    ~KeyNaming() override;
    KeyNaming(const KeyNaming&) = delete;
    KeyNaming& operator=(const KeyNaming&) = delete;

    void wordSent(const std::string& word) override;

private:
    Pmc10& device;
};
