#include "HardwarePort.h"

#include "AccessFailureText.h"
#include "ParportDiscovery.h"

#include <cerrno>

HardwarePort::HardwarePort(SystemCalls& system, std::uint16_t dataRegister)
    : system_(system)
    , dataRegister_(dataRegister)
    , ppdev_(system)
    , directIo_(system)
{
}

bool HardwarePort::open()
{
    if (isOpen())
        return true;
    failure_.clear();
    const std::string device = findParportDevice(system_, dataRegister_);
    const std::optional<PpdevFailure> ppdevFailure = ppdev_.claim(device);
    if (!ppdevFailure)
        return true;
    const std::optional<int> directIoError = directIo_.enable(dataRegister_);
    if (!directIoError)
        return true;
    failure_ = describeAccessFailure(device, *ppdevFailure, dataRegister_, *directIoError);
    return false;
}

bool HardwarePort::write(std::uint16_t address, std::uint32_t value)
{
    // A signal handler may interrupt code that is about to read errno.
    const int savedErrno = errno;
    const auto byte = static_cast<std::uint8_t>(value);
    const bool written = ppdev_.isClaimed()
        ? address == dataRegister_ && ppdev_.writeData(byte)
        : directIo_.write(address, byte);
    errno = savedErrno;
    return written;
}

void HardwarePort::close()
{
    ppdev_.release();
    directIo_.disable();
}

const std::string& HardwarePort::failure() const
{
    return failure_;
}

bool HardwarePort::isOpen() const
{
    return ppdev_.isClaimed() || directIo_.isEnabled();
}
