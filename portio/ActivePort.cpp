// The port-access functions on the program's port session.

#include "DeferredSignal.h"
#include "PortAccess.h"
#include "PortKinds.h"
#include "PortSession.h"

namespace {

// Never destroyed before the process ends, and given back on every way out,
// also a return from main or exit() with no call to ShutdownWinIo.
PortSession& session()
{
    static PortSession programSession;
    return programSession;
}

} // namespace

std::string choosePort(const std::string& spec)
{
    return session().selection().choose(spec);
}

std::string chosenPort()
{
    return session().selection().spec();
}

void refusePort(const std::string& reason)
{
    session().selection().refuse(reason);
}

std::string openPortName()
{
    return session().openName();
}

std::string portForms()
{
    return specForms();
}

void useSimulatedPort()
{
    session().simulate();
}

bool portIsSimulated()
{
    return session().isSimulated();
}

bool InitializeWinIo()
{
    return session().open();
}

bool SetPortVal(std::uint16_t portAddress, std::uint32_t value, std::uint8_t /*size*/)
{
    return portAddress == dataRegisterAddress && session().write(static_cast<std::uint8_t>(value));
}

void ShutdownWinIo()
{
    session().close();
}

std::string portAccessFailure()
{
    return session().failure();
}

std::vector<FoundPort> listPorts(std::string& whereToLook)
{
    return session().list(whereToLook);
}

bool leaveIdleFromSignalHandler(int signalNumber)
{
    return PortSession::leaveIdleFromSignalHandler(signalNumber);
}
