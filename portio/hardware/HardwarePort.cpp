#include "HardwarePort.h"

#include "AccessFailureText.h"
#include "ParportDiscovery.h"

#include <sstream>
#include <utility>

HardwarePort::HardwarePort(SystemCalls& system, std::uint16_t dataRegister, OtherPortsAdvice otherPorts)
    : system_(system)
    , dataRegister_(dataRegister)
    , otherPorts_(otherPorts)
    , ppdev_(system)
    , directIo_(system)
{
}

std::string HardwarePort::checkSpec(const std::string&) const
{
    return {};
}

void HardwarePort::tellNoticesTo(PortNotice notice)
{
    notice_ = std::move(notice);
}

bool HardwarePort::open(const std::string&)
{
    if (isOpen())
        return true;
    failure_.clear();
    writeError_.clear();
    device_ = findParportDevice(system_, dataRegister_);
    const std::optional<PpdevFailure> ppdevFailure = ppdev_.claim(device_, notice_);
    if (!ppdevFailure)
        return true;
    const std::optional<int> directIoError = directIo_.enable(dataRegister_);
    if (!directIoError)
        return true;
    failure_ = describeAccessFailure(device_, *ppdevFailure, dataRegister_, *directIoError,
                                    directIo_.processorHasIoPorts());
    if (meansNoSuchPort(ppdevFailure->error)) {
        const std::string advice = otherPorts_(system_);
        if (!advice.empty())
            failure_ += "; " + advice;
    }
    return false;
}

bool HardwarePort::write(std::uint8_t value)
{
    return writeError_.note(
        [&] { return ppdev_.isClaimed() ? ppdev_.writeData(value) : directIo_.write(dataRegister_, value); });
}

void HardwarePort::close()
{
    ppdev_.release();
    directIo_.disable();
}

std::string HardwarePort::name() const
{
    if (directIo_.isEnabled()) {
        std::ostringstream text;
        text << "direct I/O at 0x" << std::hex << dataRegister_;
        return text.str();
    }
    return device_;
}

std::string HardwarePort::failure() const
{
    if (writeError_.happened())
        return writeError_.reason();
    return failure_;
}

bool HardwarePort::writeIsSignalSafe() const
{
    return true;
}

// The ppdev and direct-I/O kinds list what this port would find.
std::vector<FoundPort> HardwarePort::list()
{
    return {};
}

std::string HardwarePort::whereToLook() const
{
    return {};
}

bool HardwarePort::isOpen() const
{
    return ppdev_.isClaimed() || directIo_.isEnabled();
}
