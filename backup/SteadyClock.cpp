/*
 * Uses the steady clock, so that setting the system's date does not shift measured times.
 */
#include "Clock.h"

#include <thread>

std::chrono::microseconds SteadyClock::now()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

void SteadyClock::sleepFor(std::chrono::microseconds duration)
{
    std::this_thread::sleep_for(duration);
}
