#include "DirectIoPort.h"

#include "AccessFailureText.h"
#include "IoAddress.h"

DirectIoPort::DirectIoPort(SystemCalls& system)
    : session_(system)
{
}

std::string DirectIoPort::checkSpec(const std::string& spec) const
{
    return ioaddress::check(spec);
}

bool DirectIoPort::open(const std::string& spec)
{
    if (session_.isEnabled())
        return true;
    address_ = ioaddress::parse(spec).value_or(0);
    failure_.clear();
    if (const std::optional<int> error = session_.enable(address_)) {
        failure_ = describeDirectIoFailure(address_, *error, session_.processorHasIoPorts());
        return false;
    }
    return true;
}

bool DirectIoPort::write(std::uint8_t value)
{
    return session_.write(address_, value);
}

void DirectIoPort::close()
{
    session_.disable();
}

std::string DirectIoPort::name() const
{
    return ioaddress::specOf(address_);
}

std::string DirectIoPort::failure() const
{
    return failure_;
}

bool DirectIoPort::writeIsSignalSafe() const
{
    return true;
}

std::vector<FoundPort> DirectIoPort::list()
{
    return {};
}

std::string DirectIoPort::whereToLook() const
{
    return {};
}
