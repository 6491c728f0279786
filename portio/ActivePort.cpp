// The port-access functions on the port chosen at run time: the kind the
// user's SPEC names, or the automatic choice.

#include "DeferredSignal.h"
#include "PortAccess.h"
#include "PortKinds.h"
#include "PortSelection.h"

#include <atomic>
#include <memory>

namespace {

PortSelection selection;
std::unique_ptr<Port> port;
// What signal handlers see of the port: the one being opened, open or being
// closed, and the one open.
std::atomic<Port*> heldPort{nullptr};
std::atomic<Port*> openPort{nullptr};
std::atomic<bool> writeFailed{false};
static_assert(std::atomic<Port*>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

// Leaves the lines idle the ordinary way and gives the port up, before the
// process ends by a signal its handler could not act on.
void giveBackHeldPort()
{
    Port* current = heldPort;
    if (!current)
        return;
    openPort = nullptr;
    current->write(idleByte);
    current->close();
}

// The port is given back on every way out, also a return from main or exit()
// with no call to ShutdownWinIo.
struct PortGivenBackAtExit {
    PortGivenBackAtExit() { setPortGiveBack(giveBackHeldPort); }
    ~PortGivenBackAtExit() { ShutdownWinIo(); }
    PortGivenBackAtExit(const PortGivenBackAtExit&) = delete;
    PortGivenBackAtExit& operator=(const PortGivenBackAtExit&) = delete;
};

} // namespace

std::string choosePort(const std::string& spec)
{
    return selection.choose(spec);
}

std::string chosenPort()
{
    return selection.spec();
}

void refusePort(const std::string& reason)
{
    selection.refuse(reason);
}

std::string openPortName()
{
    Port* current = openPort;
    return current && !writeFailed ? current->name() : std::string();
}

std::string portForms()
{
    return specForms();
}

bool portIsSimulated()
{
    return false;
}

bool InitializeWinIo()
{
    // Constructed after port, so destroyed before it.
    static const PortGivenBackAtExit givenBackAtExit;
    ShutdownWinIo();
    if (!selection.refusal().empty()) {
        port.reset();
        return false;
    }
    const std::string& chosenSpec = selection.spec();
    port = chosenSpec.empty() ? createAutomaticPort() : kindOf(chosenSpec)->create();
    writeFailed = false;
    heldPort = port.get();
    const bool opened = port->open(chosenSpec);
    if (opened)
        openPort = port.get();
    else
        heldPort = nullptr;
    actOnDeferredSignal();
    return opened;
}

bool SetPortVal(std::uint16_t portAddress, std::uint32_t value, std::uint8_t /*size*/)
{
    Port* current = openPort;
    if (!current || portAddress != dataRegisterAddress)
        return false;
    actOnDeferredSignal();
    const auto byte = static_cast<std::uint8_t>(value);
    const bool written = current->write(byte);
    if (!written)
        writeFailed = true;
    return written;
}

void ShutdownWinIo()
{
    openPort = nullptr;
    if (port)
        port->close();
    heldPort = nullptr;
    // A signal that came while the port was being closed ends the process now.
    actOnDeferredSignal();
}

std::string portAccessFailure()
{
    if (!port)
        return selection.refusal();
    if (writeFailed)
        return "lost the port " + port->name() + ": " + port->failure();
    return openPort ? std::string() : port->failure();
}

std::vector<std::string> listPorts(std::string& whereToLook)
{
    std::vector<std::string> lines;
    std::string hints;
    for (const PortKind& kind : portKinds()) {
        const std::unique_ptr<Port> lister = kind.create();
        const std::vector<FoundPort> found = lister->list();
        for (const FoundPort& foundPort : found)
            lines.push_back(foundPort.spec + "  " + foundPort.details);
        const std::string hint = found.empty() ? lister->whereToLook() : std::string();
        if (!hint.empty())
            hints += (hints.empty() ? "" : "\n") + hint;
    }
    // Where to look only matters when nothing at all was found.
    whereToLook = lines.empty() ? hints : std::string();
    return lines;
}

// A port that cannot be written from here also takes library calls to be
// given back (USB), so the port layer ends the process itself, whatever the
// lines show.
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
