#pragma once

#include "CommandLine.h"
#include "DeviceTelling.h"
#include "DeviceWorker.h"
#include "InterruptedWalkNote.h"
#include "KeyNaming.h"
#include "OptionActions.h"
#include "Pmc10.h"

#include <optional>
#include <string>

struct Procedure;

// The program's name without its directory, for the start of error lines.
std::string commandName(const CommandLine& commandLine);

// The device of one keysend run and the worker that walks it: made when the
// run first needs them, so that a run that presses nothing opens no port and
// starts no thread, and given back with the port, the lines idle, when the
// run ends.
class RunDevice {
public:
    // The port the run opens when it first needs it.
    explicit RunDevice(PortRequest port);
    RunDevice(const RunDevice&) = delete;
    RunDevice& operator=(const RunDevice&) = delete;

    // Opens the port at the first call, and starts the worker once it works;
    // the result is whether it does.
    bool openPort();
    // From now on each key is named on standard error as it is pressed.
    void nameKeys();
    // From now on a signal that ends a walk in the menu says where it left
    // the PMC10 (see InterruptedWalkNote).
    void noteInterruptedWalks(const std::string& programName);

    // Only while the port works (openPort). A walk returns once it has run.
    void walk(const std::string& label, const DeviceWorker::Action& action);
    void walk(const Procedure& procedure);
    DeviceWorker& worker();

    // A walk lost the port: nothing more is pressed. Both wait for a walk
    // still under way, such as a backup's, to end.
    bool isPortLost();
    // Why the port did not open or was lost, for the user.
    std::string portFailureReason();

private:
    PortState portAfterWalks();

    std::optional<Pmc10> made;
    std::optional<DeviceWorker> started;
    std::optional<DeviceTelling> telling;
    std::optional<KeyNaming> naming;
    bool namesKeys = false;
    std::optional<InterruptedWalkNote> interruptNote;
    std::string notingProgram; // empty: no note
    const PortRequest port;
};

// run when its port can be written; otherwise reports why on standard error
// and gives nullptr.
RunDevice* readyDevice(RunDevice& run, const CommandLine& commandLine);

// The exit status of run that ended with status: exitPortLost, with the
// reason on standard error, when the port was lost on the way.
int checkedExitStatus(RunDevice& run, const CommandLine& commandLine, int status);
