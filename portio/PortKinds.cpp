#include "PortKinds.h"

#include "DirectIoPort.h"
#include "FtdiLibrary.h"
#include "FtdiPort.h"
#include "FtdiSpec.h"
#include "GpioListing.h"
#include "GpioPort.h"
#include "HardwarePort.h"
#include "PortAccess.h"
#include "PpdevPort.h"
#include "ProgramName.h"
#include "SystemCalls.h"

#include <cerrno>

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

std::unique_ptr<Port> createFtdiPort()
{
    return std::make_unique<FtdiPort>(ftdiLibrary());
}

} // namespace

const std::vector<PortKind>& portKinds()
{
    static const std::vector<PortKind> kinds = {
        {PpdevPort::prefix, PpdevPort::form, create<PpdevPort>},
        {DirectIoPort::prefix, DirectIoPort::form, create<DirectIoPort>},
        {ftdispec::prefix, ftdispec::form, createFtdiPort},
        {GpioPort::prefix, GpioPort::form, createGpioPort},
    };
    return kinds;
}

const PortKind* kindOf(const std::string& spec)
{
    for (const PortKind& kind : portKinds()) {
        if (spec.compare(0, std::string::traits_type::length(kind.prefix), kind.prefix) == 0)
            return &kind;
    }
    return nullptr;
}

std::string specForms()
{
    std::string forms;
    for (const PortKind& kind : portKinds())
        forms += (forms.empty() ? "" : ", ") + std::string(kind.form);
    return forms;
}

std::string checkPortSpec(const std::string& spec)
{
    if (spec.empty())
        return {};
    const PortKind* kind = kindOf(spec);
    if (!kind)
        return "unknown port \"" + spec + "\"; a port is one of: " + specForms();
    return kind->create()->checkSpec(spec);
}

std::unique_ptr<Port> createAutomaticPort()
{
    return std::make_unique<HardwarePort>(systemCalls(), dataRegisterAddress, gpioChipsInstead);
}
