#pragma once

#include "WorkerState.h"

#include <string>

class DeviceWorker;

// While it lives, names every key on standard error as the worker presses it,
// one a line, by the word it is sent as ("MENU", "ENTER", "5"), so that a user
// can follow along on the PMC10's display.
class KeyNaming : public WorkerObserver {
public:
    explicit KeyNaming(DeviceWorker& worker);
    ~KeyNaming() override;
    KeyNaming(const KeyNaming&) = delete;
    KeyNaming& operator=(const KeyNaming&) = delete;

    void wordSent(const std::string& word) override;

private:
    DeviceWorker& worker;
};
