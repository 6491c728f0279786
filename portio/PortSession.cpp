#include "PortSession.h"

#include "DeferredSignal.h"
#include "PortAccess.h"
#include "PortKinds.h"
#include "SimulatedPort.h"

namespace {

std::atomic<PortSession*> holdingSession{nullptr};
static_assert(std::atomic<PortSession*>::is_always_lock_free);

} // namespace

PortSession::~PortSession()
{
    close();
    PortSession* self = this;
    holdingSession.compare_exchange_strong(self, nullptr);
}

std::unique_ptr<Port> PortSession::createPort() const
{
    if (simulated)
        return std::make_unique<SimulatedPort>();
    const std::string& spec = chosen.spec();
    return spec.empty() ? createAutomaticPort() : kindOf(spec)->create();
}

bool PortSession::open()
{
    close();
    if (!chosen.refusal().empty()) {
        port.reset();
        return false;
    }
    port = createPort();
    writeFailed = false;
    heldPort = port.get();
    holdingSession = this;
    setPortGiveBack(giveBackHeldPort);
    const bool opened = port->open(chosen.spec());
    if (opened)
        openPort = port.get();
    else
        heldPort = nullptr;
    actOnDeferredSignal();
    return opened;
}

bool PortSession::write(std::uint8_t value)
{
    Port* current = openPort;
    if (!current)
        return false;
    actOnDeferredSignal();
    const bool written = current->write(value);
    if (!written)
        writeFailed = true;
    return written;
}

void PortSession::close()
{
    openPort = nullptr;
    if (port)
        port->close();
    heldPort = nullptr;
    // A signal that came while the port was being closed ends the process now.
    actOnDeferredSignal();
}

std::string PortSession::openName() const
{
    Port* current = openPort;
    return current && !writeFailed ? current->name() : std::string();
}

std::string PortSession::failure() const
{
    if (!port)
        return chosen.refusal();
    if (writeFailed)
        return port->lossReason();
    return openPort ? std::string() : port->failure();
}

std::vector<FoundPort> PortSession::list(std::string& whereToLook) const
{
    std::vector<FoundPort> found;
    std::string hints;
    auto look = [&found, &hints](Port& lister) {
        const std::vector<FoundPort> ofKind = lister.list();
        found.insert(found.end(), ofKind.begin(), ofKind.end());
        const std::string hint = ofKind.empty() ? lister.whereToLook() : std::string();
        if (!hint.empty())
            hints += (hints.empty() ? "" : "\n") + hint;
    };
    if (simulated) {
        SimulatedPort lister;
        look(lister);
    } else {
        for (const PortKind& kind : portKinds())
            look(*kind.create());
    }
    // Where to look only matters when nothing at all was found.
    whereToLook = found.empty() ? hints : std::string();
    return found;
}

void PortSession::giveBackHeldPort()
{
    PortSession* session = holdingSession;
    Port* current = session ? session->heldPort.load() : nullptr;
    if (!current)
        return;
    session->openPort = nullptr;
    current->write(idleByte);
    current->close();
}

// A port that cannot be written from here also takes library calls to be
// given back (USB), so the port layer ends the process itself, whatever the
// lines show.
bool PortSession::leaveIdleFromSignalHandler(int signalNumber)
{
    PortSession* session = holdingSession;
    Port* held = session ? session->heldPort.load() : nullptr;
    if (!held)
        return true;
    if (held->writeIsSignalSafe()) {
        if (Port* current = session->openPort)
            current->write(idleByte);
        return true;
    }
    deferSignal(signalNumber);
    return false;
}
