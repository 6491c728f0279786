#pragma once

// A signal that arrived while the port could not be written from its handler.
// The port layer ends the process with it at the next write or sleep.

// Async-signal-safe.
void deferSignal(int signalNumber);

// The deferred signal, or 0.
int deferredSignal();

// Ends the process as the deferred signal would have.
[[noreturn]] void endByDeferredSignal();
