#include "HeldPort.h"

#include "DataLines.h"
#include "DeferredSignal.h"

#include <atomic>

namespace {

// What the signal handlers see of the held port: the one being opened, open
// or being closed, and the one open.
std::atomic<Port*> heldPort{nullptr};
std::atomic<Port*> openPort{nullptr};
static_assert(std::atomic<Port*>::is_always_lock_free);

// Leaves the lines idle the ordinary way and gives the port up, before the
// process ends by a signal its handler could not act on.
void giveBackHeldPort()
{
    Port* current = heldPort.exchange(nullptr);
    if (!current)
        return;
    openPort = nullptr;
    current->write(idleByte);
    current->close();
}

} // namespace

void closeHeldPort()
{
    openPort = nullptr;
    if (Port* current = heldPort.exchange(nullptr))
        current->close();
}

OpenedPort openHeld(std::unique_ptr<Port> port, const std::string& spec)
{
    heldPort = port.get();
    setPortGiveBack(giveBackHeldPort);
    const bool opened = port->open(spec);
    if (opened)
        openPort = port.get();
    else
        heldPort = nullptr;
    actOnDeferredSignal();
    return {std::move(port), opened, spec, {}};
}

void closeHeld(Port& port)
{
    Port* self = &port;
    openPort.compare_exchange_strong(self, nullptr);
    port.close();
    self = &port;
    heldPort.compare_exchange_strong(self, nullptr);
    actOnDeferredSignal();
}

// A port that cannot be written from here also takes library calls to be
// given back (USB), so the holder's next write or sleep ends the process,
// whatever the lines show.
bool leaveIdleFromSignalHandler(int signalNumber)
{
    Port* held = heldPort;
    if (!held)
        return true;
    if (held->writeIsSignalSafe()) {
        if (Port* current = openPort)
            current->write(idleByte);
        return true;
    }
    deferSignal(signalNumber);
    return false;
}
