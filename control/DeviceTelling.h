#pragma once

#include "DeviceWorker.h"

#include <ostream>

// Writes what the device has to say to the streams a front end gives: each
// warning on its own line, and the way back, when wayBack is not nullptr, as
// it comes, without an end of line. Observes worker while it lives.
class DeviceTelling : private WorkerObserver {
public:
    DeviceTelling(DeviceWorker& worker, std::ostream* wayBack, std::ostream& warnings);
    ~DeviceTelling() override;
    DeviceTelling(const DeviceTelling&) = delete;
    DeviceTelling& operator=(const DeviceTelling&) = delete;

private:
    void wayBackTold(const std::string& wayBack) override;
    void warning(const std::string& text) override;

    DeviceWorker& worker;
    std::ostream* const wayBack;
    std::ostream& warnings;
};
