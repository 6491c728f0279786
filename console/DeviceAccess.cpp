#include "DeviceAccess.h"

#include "ExitCode.h"
#include "OptionActions.h"
#include "Pmc10.h"

#include <iostream>

std::string commandName(const CommandLine& commandLine)
{
    return programBaseName(commandLine.programName());
}

namespace {

RunDevice* currentRun = nullptr;

} // namespace

RunDevice::RunDevice()
    : outer(currentRun)
{
    currentRun = this;
}

RunDevice::~RunDevice()
{
    currentRun = outer;
}

Pmc10& RunDevice::device()
{
    if (!made)
        made.emplace();
    return *made;
}

Pmc10* RunDevice::madeDevice()
{
    return made ? &*made : nullptr;
}

Pmc10* readyDevice(const CommandLine& commandLine)
{
    Pmc10* device = &currentRun->device();
    if (device->isPortReady())
        return device;
    std::cerr << portNotOpenedLine << std::endl;
    const std::string reason = device->portFailureReason();
    if (!reason.empty())
        std::cerr << commandName(commandLine) << ": " << reason << std::endl;
    return nullptr;
}

int checkedExitStatus(const CommandLine& commandLine, int status)
{
    const Pmc10* openedDevice = currentRun->madeDevice();
    if (!openedDevice || !openedDevice->isPortReady() || !openedDevice->isPortLost())
        return status;
    const std::string program = commandName(commandLine);
    std::cerr << program << ": " << openedDevice->portFailureReason() << std::endl;
    std::cerr << program << ": the run stopped there; the PMC10 may have been left on any page" << std::endl;
    return exitPortLost;
}
