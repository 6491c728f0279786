#pragma once

#include <chrono>

// The time of a backup or restore: now, and waiting. Tests drive a fake one.
class Clock {
public:
    virtual ~Clock() = default;
    // Time since some fixed moment, never going back.
    virtual std::chrono::microseconds now() = 0;
    virtual void sleepFor(std::chrono::microseconds duration) = 0;
};

// The clock of the machine.
class SteadyClock : public Clock {
public:
    std::chrono::microseconds now() override;
    void sleepFor(std::chrono::microseconds duration) override;
};
