#pragma once

#include "Port.h"
#include "PortSelection.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

// The port a program writes through: the one chosen, the one open, and
// whether a write on it failed. While a session holds a port, the signal
// handlers reach it to leave the lines idle; one session holds a port at a time.
class PortSession {
public:
    PortSession() = default;
    // Gives the port back.
    ~PortSession();
    PortSession(const PortSession&) = delete;
    PortSession& operator=(const PortSession&) = delete;

    PortSelection& selection() { return chosen; }

    // From now on every opening makes the simulated port, in place of the one
    // chosen; listing finds no port of this machine.
    void simulate() { simulated = true; }
    bool isSimulated() const { return simulated; }

    // Gives up the port held, if any, and opens the one chosen.
    bool open();
    // False when nothing was written; the first failure loses the port.
    // Async-signal-safe where the port's write is.
    bool write(std::uint8_t value);
    // Safe to call more than once.
    void close();

    // The open port in words; empty when none is open or it was lost.
    std::string openName() const;
    // Why the opening or the last write failed; empty when neither did.
    std::string failure() const;

    // The ports found, of every kind (or only the simulated one).
    std::vector<FoundPort> list(std::string& whereToLook) const;

    // See leaveIdleFromSignalHandler in PortAccess.h; acts on the session
    // that holds a port.
    static bool leaveIdleFromSignalHandler(int signalNumber);

private:
    std::unique_ptr<Port> createPort() const;
    // Leaves the lines idle the ordinary way and gives the port up, before
    // the process ends by a signal its handler could not act on.
    static void giveBackHeldPort();

    PortSelection chosen;
    bool simulated = false;
    std::unique_ptr<Port> port;
    // What signal handlers see of the port: the one being opened, open or
    // being closed, and the one open.
    std::atomic<Port*> heldPort{nullptr};
    std::atomic<Port*> openPort{nullptr};
    std::atomic<bool> writeFailed{false};
    static_assert(std::atomic<Port*>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);
};
