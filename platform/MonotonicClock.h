#pragma once

// Nanoseconds on a clock that only moves forward, from an unspecified start;
// async-signal-safe, for times taken in a signal handler too.
long long monotonicNanoseconds();
