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
// What signal handlers see of the port: set only while it is open.
std::atomic<Port*> openPort{nullptr};
std::atomic<bool> writeFailed{false};
// The last byte on the lines and whether a write is under way, to tell a
// handler whether a key may be held.
std::atomic<unsigned> linesNow{idleByte};
std::atomic<bool> writing{false};

bool linesIdle()
{
    return (linesNow & keyLines) == keyLines;
}
static_assert(std::atomic<unsigned>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

// Leaves the lines idle the ordinary way, gives the port up and ends the
// process with the signal its handler could not act on.
[[noreturn]] void idleAndEndByDeferredSignal(Port& current)
{
    current.write(idleByte);
    current.close();
    endByDeferredSignal();
}

} // namespace

std::string choosePort(const std::string& spec)
{
    return selection.choose(spec);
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
    ShutdownWinIo();
    if (!selection.refusal().empty()) {
        port.reset();
        return false;
    }
    const std::string& chosenSpec = selection.spec();
    port = chosenSpec.empty() ? createAutomaticPort() : kindOf(chosenSpec)->create();
    writeFailed = false;
    linesNow = idleByte;
    const bool opened = port->open(chosenSpec);
    if (opened)
        openPort = port.get();
    if (deferredSignal())
        idleAndEndByDeferredSignal(*port);
    return opened;
}

bool SetPortVal(std::uint16_t portAddress, std::uint32_t value, std::uint8_t /*size*/)
{
    Port* current = openPort;
    if (!current || portAddress != dataRegisterAddress)
        return false;
    if (deferredSignal())
        idleAndEndByDeferredSignal(*current);
    const auto byte = static_cast<std::uint8_t>(value);
    writing = true;
    const bool written = current->write(byte);
    if (written)
        linesNow = byte;
    writing = false;
    if (!written)
        writeFailed = true;
    return written;
}

void ShutdownWinIo()
{
    openPort = nullptr;
    if (port)
        port->close();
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

bool leaveIdleFromSignalHandler(int signalNumber)
{
    Port* current = openPort;
    if (!current)
        return true;
    if (current->writeIsSignalSafe()) {
        current->write(idleByte);
        return true;
    }
    if (!writing && linesIdle())
        return true;
    deferSignal(signalNumber);
    return false;
}
