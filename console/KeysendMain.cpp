#include "KeysendMain.h"

#include "AlsaMidiPorts.h"
#include "CommandLine.h"
#include "CommandLineCheck.h"
#include "DeviceAccess.h"
#include "ExitCode.h"
#include "HelpTexts.h"
#include "MidiPortUse.h"
#include "OptionActions.h"
#include "Request.h"
#include "ScriptRun.h"
#include "SetupTransferRun.h"

#include <cstdlib>
#include <optional>

namespace {

// What keysend does through the MIDI ports; nothing when the run has words.
std::optional<int> runMidiActions(const ProgramOptions& options, const CommandLine& commandLine, RunDevice& run)
{
    const bool transfer = options.transfer != ProgramOptions::Transfer::none;
    if (!transfer && options.action != ProgramOptions::Action::ListMidi
        && options.action != ProgramOptions::Action::SaveMidi)
        return std::nullopt;
    AlsaMidiPorts ports;
    if (options.action == ProgramOptions::Action::ListMidi)
        return listMidiPorts(ports);
    if (options.action == ProgramOptions::Action::SaveMidi)
        return saveMidiPort(ports, options.midiPort, commandName(commandLine));
    return options.transfer == ProgramOptions::Transfer::backup ? runSetupBackup(options, commandLine, ports, run)
                                                                : runSetupRestore(options, commandLine, ports);
}

} // namespace

int runKeysend(int argc, char* argv[])
{
    const CommandLine processArguments(argc, argv);
    const ProgramOptions options =
        parseOptions(processArguments.arguments(), std::getenv(portVariable), OptionSet::keysend);
    PortRequest port;
    if (const std::optional<int> status = runOptions(options, commandName(processArguments), printHelp, port))
        return *status;
    RunDevice runDevice(port);
    if (const std::optional<int> status = runMidiActions(options, processArguments, runDevice))
        return *status;
    if (options.scriptPath)
        return runScript(processArguments.programName(), runDevice, *options.scriptPath, options.verbose);

    const CommandLine commandLine(processArguments.programName(), options.words);
    if (commandLine.arguments().empty()) {
        printUsage(commandLine.programName());
        return exitUsage;
    }
    if (!checkCommandLine(commandLine))
        return exitUsage;
    if (options.verbose)
        runDevice.nameKeys();
    return checkedExitStatus(runDevice, commandLine, carryOut(commandLine, runDevice));
}
