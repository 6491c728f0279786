#pragma once

#include <functional>

// The time of the in-process port tests, in microseconds: sleeps move it on
// by what they were asked for, and the fake USB board by its latency.
long long& fakeClockMicros();

// Called with the length of each sleep of the port layer while it lasts, and
// just after it ended: where a test sends a signal at a chosen moment.
std::function<void(int ms)>& signalDuringSleep();
std::function<void(int ms)>& signalAfterSleep();
