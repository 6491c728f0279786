#pragma once

#include "CommandLine.h"

#include <string>

#include "Pmc10.h"

#include <optional>

// The program's name without its directory, for the start of error lines.
std::string commandName(const CommandLine& commandLine);

// The device of one keysend run: made when the run first needs it, so that a
// run that presses nothing opens no port, and given back with its port, the
// lines idle, when the run ends. readyDevice reaches the run under way.
class RunDevice {
public:
    RunDevice();
    ~RunDevice();
    RunDevice(const RunDevice&) = delete;
    RunDevice& operator=(const RunDevice&) = delete;

    Pmc10& device();
    // The device once it was made, else nullptr.
    Pmc10* madeDevice();

private:
    std::optional<Pmc10> made;
    RunDevice* outer;
};

// The device of the run under way when its port can be written; otherwise
// reports why on standard error and gives nullptr.
Pmc10* readyDevice(const CommandLine& commandLine);

// The exit status of a run that ended with status: exitPortLost, with the
// reason on standard error, when the port was lost on the way.
int checkedExitStatus(const CommandLine& commandLine, int status);
