#pragma once

#include "DeviceWorker.h"

#include <future>
#include <memory>

// Holds a device worker inside an action labelled "held" from construction
// until release(), so that what is posted meanwhile waits its turn.
class WorkerHold {
public:
    explicit WorkerHold(DeviceWorker& worker)
    {
        // The promise goes with the action: it is still setting the value
        // when this returns.
        auto entered = std::make_shared<std::promise<void>>();
        std::future<void> inside = entered->get_future();
        worker.post("held", [entered, letGo = released.get_future().share()](Pmc10&) {
            entered->set_value();
            letGo.wait();
        });
        inside.wait();
    }
    void release() { released.set_value(); }

private:
    std::promise<void> released;
};
