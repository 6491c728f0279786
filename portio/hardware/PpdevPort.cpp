#include "PpdevPort.h"

#include "AccessFailureText.h"
#include "ParportDiscovery.h"

#include <cctype>
#include <cstring>
#include <sstream>
#include <utility>

PpdevPort::PpdevPort(SystemCalls& system)
    : system_(system)
    , session_(system)
{
}

std::string PpdevPort::checkSpec(const std::string& spec) const
{
    const std::string number = spec.substr(std::strlen(prefix));
    const bool digits = !number.empty() && number.size() <= 3
        && number.find_first_not_of("0123456789") == std::string::npos;
    if (spec.compare(0, std::strlen(prefix), prefix) == 0 && digits)
        return {};
    return "\"" + spec + "\" is not a ppdev device; write it as " + form + ", for example /dev/parport0";
}

void PpdevPort::tellNoticesTo(PortNotice notice)
{
    notice_ = std::move(notice);
}

bool PpdevPort::open(const std::string& spec)
{
    if (session_.isClaimed())
        return true;
    device_ = spec;
    failure_.clear();
    writeError_.clear();
    const std::optional<PpdevFailure> problem = session_.claim(device_, notice_);
    if (!problem)
        return true;
    failure_ = describePpdevFailure(device_, *problem);
    return false;
}

bool PpdevPort::write(std::uint8_t value)
{
    return writeError_.note([&] { return session_.writeData(value); });
}

void PpdevPort::close()
{
    session_.release();
}

std::string PpdevPort::name() const
{
    return device_;
}

std::string PpdevPort::failure() const
{
    if (writeError_.happened())
        return writeError_.reason();
    return failure_;
}

bool PpdevPort::writeIsSignalSafe() const
{
    return true;
}

std::vector<FoundPort> PpdevPort::list()
{
    std::vector<FoundPort> found;
    for (const ListedParport& parport : listParports(system_)) {
        std::ostringstream details;
        details << "parallel port at 0x" << std::hex << parport.baseAddress << std::dec << " ("
                << parport.baseAddress << ")";
        if (!parport.activeDriver.empty())
            details << ", held by " << parport.activeDriver;
        found.push_back({"/dev/" + parport.name, details.str()});
    }
    return found;
}

std::string PpdevPort::whereToLook() const
{
    return "no parallel port listed in /proc/sys/dev/parport: load the ppdev module "
           "(sudo modprobe ppdev) and check that the PC has a built-in or PCI parallel port";
}
