#pragma once

// The signals that end a program from outside: Ctrl+C, SIGTERM and SIGHUP.

// From now on each of them calls handler once: it is reset to the default on
// entry and not blocked, so raising the signal again from the handler ends
// the process with status 128 + signal.
void onTerminationSignals(void (*handler)(int signalNumber));

// Async-signal-safe: writes text to standard error with one system call,
// ignoring a failure.
void writeToStandardError(const char* text);
