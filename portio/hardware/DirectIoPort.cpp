#include "DirectIoPort.h"

#include "AccessFailureText.h"

#include <cstring>
#include <optional>
#include <sstream>

namespace {

// "io:0x378" and "io:378" alike; the address must fit the 16-bit I/O space.
std::optional<std::uint16_t> addressOf(const std::string& spec)
{
    std::string digits = spec.substr(std::strlen(DirectIoPort::prefix));
    if (digits.size() > 2 && (digits.compare(0, 2, "0x") == 0 || digits.compare(0, 2, "0X") == 0))
        digits.erase(0, 2);
    if (digits.empty() || digits.size() > 4 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return std::nullopt;
    return static_cast<std::uint16_t>(std::stoul(digits, nullptr, 16));
}

} // namespace

DirectIoPort::DirectIoPort(SystemCalls& system)
    : session_(system)
{
}

std::string DirectIoPort::checkSpec(const std::string& spec) const
{
    if (addressOf(spec))
        return {};
    return "\"" + spec + "\" is not an I/O address; write it as " + form + " with up to four hex digits, "
           "for example io:0x378";
}

bool DirectIoPort::open(const std::string& spec)
{
    if (session_.isEnabled())
        return true;
    address_ = addressOf(spec).value_or(0);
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
    std::ostringstream text;
    text << "io:0x" << std::hex << address_;
    return text.str();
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
