#pragma once

// The time of the in-process port tests, in microseconds: sleeps move it on
// by what they were asked for, and the fake USB board by its latency.
long long& fakeClockMicros();
