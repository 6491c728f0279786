/*
 * Ties each SPEC prefix to its form text and to a function that creates the port. The FTDI and
 * parallel ports are handed a reference to their driver's one library object, made when first
 * needed; the GPIO row creates a port that only refuses.
 */
#include "WindowsPortKinds.h"

#include "D2xxPort.h"
#include "GpioSpec.h"
#include "InpOutPort.h"
#include "LinuxOnlyPort.h"

namespace {

// The drivers' DLLs, loaded once and kept for the life of the process: a
// port still open at exit closes through them.
D2xxLibrary& d2xx()
{
    // The object is never deleted: a plain static one would be destroyed at exit, perhaps before a
    // port that still uses it.
    static D2xxLibrary* const library = new D2xxLibrary;
    return *library;
}

InpOutLibrary& inpOut()
{
    static InpOutLibrary* const library = new InpOutLibrary;
    return *library;
}

std::unique_ptr<Port> createD2xxPort()
{
    return std::make_unique<D2xxPort>(d2xx());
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

const std::vector<PortKind>& windowsPortKinds()
{
    static const std::vector<PortKind> kinds = {
        {InpOutPort::prefix, InpOutPort::form, createInpOutPort},
        {ftdispec::prefix, ftdispec::form, createD2xxPort},
        {gpiospec::prefix, gpiospec::form, createGpioRefusal},
    };
    return kinds;
}

std::unique_ptr<Port> createWindowsAutomaticPort()
{
    return createInpOutPort();
}
