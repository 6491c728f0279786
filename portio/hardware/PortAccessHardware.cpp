#include "HardwarePort.h"
#include "LinuxSystemCalls.h"
#include "PortAccess.h"

namespace {

LinuxSystemCalls linuxCalls;
HardwarePort port(linuxCalls, dataRegisterAddress);

} // namespace

bool InitializeWinIo()
{
    return port.open();
}

// The data register is one byte wide, so size is always 1.
bool SetPortVal(std::uint16_t portAddress, std::uint32_t value, std::uint8_t /*size*/)
{
    return port.write(portAddress, value);
}

void ShutdownWinIo()
{
    port.close();
}

std::string portAccessFailure()
{
    return port.failure();
}
