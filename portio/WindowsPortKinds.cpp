#include "PortKinds.h"

#include "D2xxPort.h"
#include "GpioSpec.h"
#include "InpOutPort.h"
#include "LinuxOnlyPort.h"

namespace {

// The drivers' DLLs, loaded once and kept for the life of the process: a
// port still open at exit closes through them.
D2xxLibrary& d2xx()
{
    static D2xxLibrary* const library = new D2xxLibrary;
    return *library;
}

InpOutLibrary& inpOut()
{
    static InpOutLibrary* const library = new InpOutLibrary;
    return *library;
}

std::unique_ptr<Port> createInpOutPort()
{
    return std::make_unique<InpOutPort>(inpOut());
}

std::unique_ptr<Port> createGpioRefusal()
{
    return std::make_unique<LinuxOnlyPort>("GPIO lines (a Raspberry Pi's header pins)",
                                           "an FTDI board (ftdi) or a parallel port (io:0xADDR)");
}

} // namespace

// FTDI boards through the D2XX driver that Windows installs with them.
std::unique_ptr<Port> createFtdiPort()
{
    return std::make_unique<D2xxPort>(d2xx());
}

const std::vector<PortKind>& portKinds()
{
    static const std::vector<PortKind> kinds = {
        {InpOutPort::prefix, InpOutPort::form, createInpOutPort},
        ftdiKind,
        {gpiospec::prefix, gpiospec::form, createGpioRefusal},
        simulatedKind,
    };
    return kinds;
}

// LPT1's address through the port I/O driver.
std::unique_ptr<Port> createAutomaticPort()
{
    return createInpOutPort();
}
