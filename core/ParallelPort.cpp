/*
 * Keeps the port's state in two flags: ready tells whether the last opening worked, lost whether a
 * write has failed since. Only reopen clears a loss.
 */
#include "ParallelPort.h"

#include "PortAccess.h"

ParallelPort::ParallelPort()
    : ready(InitializeWinIo())
    , failure(ready ? std::string() : portAccessFailure())
{
}

ParallelPort::~ParallelPort()
{
    ShutdownWinIo();
}

void ParallelPort::write(std::int32_t value)
{
    if (lost)
        return;
    // The write is tried even when the port never opened; its failure then does not count as a
    // loss.
    if (SetPortVal(address, static_cast<std::uint32_t>(value), 1) || !ready)
        return;
    lost = true;
    // Taken before the idle write, so that it tells of the write that failed first.
    failure = portAccessFailure();
    SetPortVal(address, idleByte, 1);
}

bool ParallelPort::isReady() const
{
    return ready;
}

bool ParallelPort::isLost() const
{
    return lost;
}

std::string ParallelPort::failureReason() const
{
    return failure;
}

std::string ParallelPort::name() const
{
    return ready && !lost ? openPortName() : std::string();
}

bool ParallelPort::reopen()
{
    ShutdownWinIo();
    ready = InitializeWinIo();
    lost = false;
    failure = ready ? std::string() : portAccessFailure();
    return ready;
}
