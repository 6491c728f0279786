#include "HardwarePort.h"

#include "AccessFailureText.h"
#include "ParportDiscovery.h"

#include <cerrno>
#include <cstring>
#include <sstream>

HardwarePort::HardwarePort(SystemCalls& system, std::uint16_t dataRegister)
    : system_(system)
    , dataRegister_(dataRegister)
    , ppdev_(system)
    , directIo_(system)
{
}

std::string HardwarePort::checkSpec(const std::string&) const
{
    return {};
}

bool HardwarePort::open(const std::string&)
{
    if (isOpen())
        return true;
    failure_.clear();
    writeError_ = 0;
    device_ = findParportDevice(system_, dataRegister_);
    const std::optional<PpdevFailure> ppdevFailure = ppdev_.claim(device_);
    if (!ppdevFailure)
        return true;
    const std::optional<int> directIoError = directIo_.enable(dataRegister_);
    if (!directIoError)
        return true;
    failure_ = describeAccessFailure(device_, *ppdevFailure, dataRegister_, *directIoError);
    return false;
}

bool HardwarePort::write(std::uint8_t value)
{
    // A signal handler may interrupt code that is about to read errno.
    const int savedErrno = errno;
    const bool written = ppdev_.isClaimed() ? ppdev_.writeData(value) : directIo_.write(dataRegister_, value);
    if (!written)
        writeError_ = errno;
    errno = savedErrno;
    return written;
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
    if (writeError_ != 0)
        return std::strerror(writeError_);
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
