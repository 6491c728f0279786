#pragma once

// The signals that end a program from outside: Ctrl+C, SIGTERM and SIGHUP.

// From now on each of them calls handler once: it is reset to the default on
// entry and not blocked, so raising the signal again from the handler ends
// the process with status 128 + signal.
void onTerminationSignals(void (*handler)(int signalNumber));

// Ends the process as signalNumber does when nothing handles it: the status
// says it was ended by that signal.
[[noreturn]] void endBySignal(int signalNumber);

// Async-signal-safe: writes text to standard error with one system call,
// ignoring a failure.
void writeToStandardError(const char* text);

// Whether the calling thread takes these signals. One that does not leaves
// them to the other threads of the process; a signal no thread takes waits
// for the first one that does.
bool takesTerminationSignals();
void takeTerminationSignals(bool take);

// takeTerminationSignals(take) for the life of the object, then as before.
class TerminationSignalsOnThisThread {
public:
    explicit TerminationSignalsOnThisThread(bool take)
        : before(takesTerminationSignals())
    {
        takeTerminationSignals(take);
    }
    ~TerminationSignalsOnThisThread() { takeTerminationSignals(before); }
    TerminationSignalsOnThisThread(const TerminationSignalsOnThisThread&) = delete;
    TerminationSignalsOnThisThread& operator=(const TerminationSignalsOnThisThread&) = delete;

private:
    bool before;
};
