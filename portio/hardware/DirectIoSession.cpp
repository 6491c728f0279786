#include "DirectIoSession.h"

#include <cerrno>

DirectIoSession::DirectIoSession(SystemCalls& system)
    : system_(system)
{
}

DirectIoSession::~DirectIoSession()
{
    disable();
}

std::optional<int> DirectIoSession::enable(std::uint16_t port)
{
    if (system_.ioperm(port, 1, 1) < 0)
        return errno;
    port_ = port;
    return std::nullopt;
}

bool DirectIoSession::write(std::uint16_t port, std::uint8_t value)
{
    if (port != port_)
        return false;
    system_.outb(value, port);
    return true;
}

void DirectIoSession::disable()
{
    const std::uint32_t port = port_.exchange(kNone);
    if (port != kNone)
        system_.ioperm(port, 1, 0);
}

bool DirectIoSession::isEnabled() const
{
    return port_ != kNone;
}
