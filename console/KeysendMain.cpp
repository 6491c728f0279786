#include "KeysendMain.h"

#include "CommandLine.h"
#include "CommandLineCheck.h"
#include "DeviceAccess.h"
#include "ExitCode.h"
#include "HelpTexts.h"
#include "MidiPorts.h"
#include "MidiPortUse.h"
#include "OptionActions.h"
#include "Request.h"
#include "ScriptRun.h"
#include "SetupTransferRun.h"
#include "SpecialWordRules.h"
#include "TextHelpers.h"

#include <cstdlib>
#include <memory>
#include <optional>

namespace {

// The rule of the first word when it is a special one.
const SpecialWordRule* specialFirstWord(const ProgramOptions& options)
{
    if (options.words.empty())
        return nullptr;
    std::string firstWord = options.words.front();
    toUpperCase(firstWord);
    return findSpecialWordRule(firstWord);
}

// Whether the run may press keys: only such a run needs a good port setting.
bool usesPort(const ProgramOptions& options)
{
    if (options.transfer != ProgramOptions::Transfer::none)
        return options.transfer == ProgramOptions::Transfer::backup;
    if (options.scriptPath)
        return true;
    const SpecialWordRule* special = specialFirstWord(options);
    return !options.words.empty() && (!special || special->pressesKeys);
}

// What keysend does through the MIDI ports; nothing when the run has words.
std::optional<int> runMidiActions(const ProgramOptions& options, const CommandLine& commandLine, RunDevice& run)
{
    const bool transfer = options.transfer != ProgramOptions::Transfer::none;
    if (!transfer && options.action != ProgramOptions::Action::ListMidi
        && options.action != ProgramOptions::Action::SaveMidi)
        return std::nullopt;
    const std::unique_ptr<MidiPorts> ports = systemMidiPorts();
    if (options.action == ProgramOptions::Action::ListMidi)
        return listMidiPorts(*ports);
    if (options.action == ProgramOptions::Action::SaveMidi)
        return saveMidiPort(*ports, options.midiPort, commandName(commandLine));
    return options.transfer == ProgramOptions::Transfer::backup ? runSetupBackup(options, commandLine, *ports, run)
                                                                : runSetupRestore(options, commandLine, *ports);
}

} // namespace

int runKeysend(int argc, char* argv[])
{
    const CommandLine processArguments(argc, argv);
    const ProgramOptions options =
        parseOptions(processArguments.arguments(), std::getenv(portVariable), OptionSet::keysend);
    const SettingsPortProblem badSetting =
        usesPort(options) ? SettingsPortProblem::isUsageError : SettingsPortProblem::isMentioned;
    PortRequest port;
    if (const std::optional<int> status =
            runOptions(options, commandName(processArguments), printHelp, port, badSetting))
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
    // The special words' walks have ways back of their own (endcalibratepedal).
    if (!specialFirstWord(options))
        runDevice.noteInterruptedWalks(commandName(commandLine));
    return checkedExitStatus(runDevice, commandLine, carryOut(commandLine, runDevice));
}
