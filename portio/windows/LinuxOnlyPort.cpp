/*
 * Acts as a port that refuses every use: open and write report false, and checkSpec and failure
 * share one wording of the refusal, failure taking the spec that open last kept.
 */
#include "LinuxOnlyPort.h"

LinuxOnlyPort::LinuxOnlyPort(std::string what, std::string instead)
    : what_(std::move(what))
    , instead_(std::move(instead))
{
}

std::string LinuxOnlyPort::refusal(const std::string& spec) const
{
    return "\"" + spec + "\" names " + what_ + ", which keysend drives on Linux only; on Windows use " + instead_;
}

std::string LinuxOnlyPort::checkSpec(const std::string& spec) const
{
    return refusal(spec);
}

bool LinuxOnlyPort::open(const std::string& spec)
{
    // Kept although opening fails, so that failure can quote the spec that was refused.
    name_ = spec;
    return false;
}

bool LinuxOnlyPort::write(std::uint8_t)
{
    return false;
}

void LinuxOnlyPort::close()
{
}

std::string LinuxOnlyPort::name() const
{
    return name_;
}

std::string LinuxOnlyPort::failure() const
{
    return refusal(name_);
}

bool LinuxOnlyPort::writeIsSignalSafe() const
{
    return true;
}

std::vector<FoundPort> LinuxOnlyPort::list()
{
    return {};
}

std::string LinuxOnlyPort::whereToLook() const
{
    return {};
}
