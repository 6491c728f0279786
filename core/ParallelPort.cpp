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
    SetPortVal(address, static_cast<std::uint32_t>(value), 1);
}

bool ParallelPort::isReady() const
{
    return ready;
}

std::string ParallelPort::failureReason() const
{
    return failure;
}
