#include "PortKinds.h"

#include "DirectIoPort.h"
#include "FtdiLibrary.h"
#include "FtdiPort.h"
#include "GpioListing.h"
#include "GpioPort.h"
#include "HardwarePort.h"
#include "PpdevPort.h"
#include "ProgramName.h"
#include "SystemCalls.h"

namespace {

template <typename Kind>
std::unique_ptr<Port> create()
{
    return std::make_unique<Kind>(systemCalls());
}

// The lines show the program's name as their holder.
std::unique_ptr<Port> createGpioPort()
{
    return std::make_unique<GpioPort>(systemCalls(), programShortName());
}

} // namespace

// FTDI boards through libftdi.
std::unique_ptr<Port> createFtdiPort()
{
    return std::make_unique<FtdiPort>(ftdiLibrary());
}

const std::vector<PortKind>& portKinds()
{
    static const std::vector<PortKind> kinds = {
        {PpdevPort::prefix, PpdevPort::form, create<PpdevPort>},
        {DirectIoPort::prefix, DirectIoPort::form, create<DirectIoPort>},
        ftdiKind,
        {GpioPort::prefix, GpioPort::form, createGpioPort},
        simulatedKind,
    };
    return kinds;
}

std::unique_ptr<Port> createAutomaticPort()
{
    return std::make_unique<HardwarePort>(systemCalls(), dataRegisterAddress, gpioChipsInstead);
}
