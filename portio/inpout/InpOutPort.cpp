#include "InpOutPort.h"

#include "DataLines.h"

InpOutPort::InpOutPort(InpOutLibrary& library)
    : library_(library)
{
}

InpOutPort::~InpOutPort()
{
    close();
}

std::string InpOutPort::checkSpec(const std::string& spec) const
{
    return ioaddress::check(spec);
}

bool InpOutPort::open(const std::string& spec)
{
    if (open_)
        return true;
    address_ = spec.empty() ? ioaddress::firstParallelPort : ioaddress::parse(spec).value_or(0);
    failure_ = library_.load();
    if (!failure_.empty()) {
        failure_ = "cannot open " + name() + ": " + failure_;
        return false;
    }
    open_ = true;
    return true;
}

bool InpOutPort::write(std::uint8_t value)
{
    if (!open_)
        return false;
    library_.functions().out32(static_cast<short>(address_), value);
    return true;
}

void InpOutPort::close()
{
    if (!open_)
        return;
    write(idleByte);
    open_ = false;
}

std::string InpOutPort::name() const
{
    return ioaddress::specOf(address_);
}

std::string InpOutPort::failure() const
{
    return failure_;
}

bool InpOutPort::writeIsSignalSafe() const
{
    return true;
}

std::vector<FoundPort> InpOutPort::list()
{
    return {};
}

std::string InpOutPort::whereToLook() const
{
    return "a parallel port's I/O address is in the Device Manager: Ports (COM & LPT), the port's Properties, "
           "Resources, the first I/O Range (0378 is io:0x378)";
}
