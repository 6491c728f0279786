#include "DeviceAccess.h"

#include "Pmc10.h"

#include <iostream>

std::string commandName(const CommandLine& commandLine)
{
    const std::string path = commandLine.programName();
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

Pmc10* readyDevice(const CommandLine& commandLine)
{
    Pmc10* device = Pmc10::instance();
    if (device->isPortReady())
        return device;
    std::cerr << "Error during initialization of WinIo." << std::endl;
    const std::string reason = device->portFailureReason();
    if (!reason.empty())
        std::cerr << commandName(commandLine) << ": " << reason << std::endl;
    return nullptr;
}
