#pragma once

#include "WorkerState.h"

#include <deque>
#include <string>

class DeviceWorker;

// While it lives, keeps the lines that a signal ending the run leaves on
// standard error once a walk has left performance mode: the keys pressed, and
// the way back from there as "r" would walk it, so that the user knows where
// the PMC10 may be left. A walk still in performance mode leaves none.
class InterruptedWalkNote : public WorkerObserver {
public:
    InterruptedWalkNote(DeviceWorker& worker, std::string programName);
    ~InterruptedWalkNote() override;
    InterruptedWalkNote(const InterruptedWalkNote&) = delete;
    InterruptedWalkNote& operator=(const InterruptedWalkNote&) = delete;

    // On the worker's thread, which takes the signals while a walk runs: the
    // handler never sees the note half made.
    void wordSent(const std::string& word) override;

private:
    DeviceWorker& worker;
    std::string program;
    std::string pressed;
    // The steps back from the page the walk is on, nearest first, and whether
    // it is in the menu at all (the last ENTER of the way back leaves it).
    std::deque<std::string> wayBack;
    bool inMenu = false;
    std::string note;
};
