#pragma once

#include <deque>
#include <functional>

// Runs the window's actions one at a time, in the order they came. Events are
// served in the middle of a walk, so a click or a shortcut may arrive while
// an action runs: it waits here and runs when that action has returned,
// never inside it.
class ActionQueue {
public:
    using Action = std::function<void()>;

    void run(Action action);
    // True while an action runs, queued ones included.
    bool isBusy() const { return busy; }
    // Forgets the actions that wait, e.g. when the program is closing.
    void dropWaiting();

private:
    std::deque<Action> waiting;
    bool busy = false;
};

// The one queue of the program's windows.
ActionQueue& actionQueue();
