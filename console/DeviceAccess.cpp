#include "DeviceAccess.h"

#include "ExitCode.h"
#include "Pmc10.h"

#include <iostream>

std::string commandName(const CommandLine& commandLine)
{
    const std::string path = commandLine.programName();
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

namespace {

// Set once the port is open, so that only runs that used it are checked.
Pmc10* openedDevice = nullptr;

} // namespace

Pmc10* readyDevice(const CommandLine& commandLine)
{
    Pmc10* device = Pmc10::instance();
    if (device->isPortReady())
        return openedDevice = device;
    std::cerr << "Error during initialization of WinIo." << std::endl;
    const std::string reason = device->portFailureReason();
    if (!reason.empty())
        std::cerr << commandName(commandLine) << ": " << reason << std::endl;
    return nullptr;
}

int checkedExitStatus(const CommandLine& commandLine, int status)
{
    if (!openedDevice || !openedDevice->isPortLost())
        return status;
    const std::string program = commandName(commandLine);
    std::cerr << program << ": " << openedDevice->portFailureReason() << std::endl;
    std::cerr << program << ": the run stopped there; the PMC10 may have been left on any page" << std::endl;
    return exitPortLost;
}
