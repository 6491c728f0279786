#include "ActionQueue.h"

#include <utility>

void ActionQueue::run(Action action)
{
    waiting.push_back(std::move(action));
    if (busy)
        return;
    busy = true;
    while (!waiting.empty()) {
        const Action next = std::move(waiting.front());
        waiting.pop_front();
        next();
    }
    busy = false;
}

void ActionQueue::dropWaiting()
{
    waiting.clear();
}

ActionQueue& actionQueue()
{
    static ActionQueue queue;
    return queue;
}
