#pragma once

// A signal that arrived while the port could not be given back from its
// handler. The port layer acts on it at the next write or sleep, or when an
// event loop asks (actOnDeferredSignal): it gives the port back, then ends the
// process with the signal.

// Async-signal-safe.
void deferSignal(int signalNumber);

// The deferred signal, or 0.
int deferredSignal();

// What giving the port back takes; set by the port layer that holds it.
void setPortGiveBack(void (*giveBack)());

// Gives the port back and ends the process as the deferred signal would have.
[[noreturn]] void endByDeferredSignal();

// Gives the port back and ends the process when a signal was deferred; for
// loops that wait for events without writing or sleeping through the port.
void actOnDeferredSignal();
