#pragma once

#include <atomic>

// Ctrl+C, SIGTERM or SIGHUP in the middle of a key stroke would leave the key
// pressed on the PMC10, since the port keeps its last byte. After this call
// those signals write the idle value to the port first, then end the process
// as the signal would have.
void leavePortIdleOnInterrupt();

// A line the handler writes to standard error when such a signal ends the
// process, e.g. to say where in its work the run stopped; nullptr for none.
// The text, ended by its own end of line, must stay valid while it is set.
void setInterruptNote(const char* note);

// A port that cannot be given back from a signal handler is given back by the
// port layer at its next write or sleep, then the process ends. An event loop
// that waits without either calls this each time it wakes.
void endIfInterrupted();

// For a procedure that must walk back itself (a backup leaving the dump
// page): from now on the first such signal only sets cancel and is kept; a
// second one ends the process at once, the lines idle. nullptr ends the
// process at the first signal again.
void cancelOnInterrupt(std::atomic<bool>* cancel);

// Once the procedure has walked back: ends the process by the signal that set
// its cancel flag, as the signal would have, when one did.
void endIfCancelledBySignal();

// cancelOnInterrupt for the life of the object.
class CancelOnInterrupt {
public:
    explicit CancelOnInterrupt(std::atomic<bool>& cancel) { cancelOnInterrupt(&cancel); }
    ~CancelOnInterrupt() { cancelOnInterrupt(nullptr); }
    CancelOnInterrupt(const CancelOnInterrupt&) = delete;
    CancelOnInterrupt& operator=(const CancelOnInterrupt&) = delete;
};
