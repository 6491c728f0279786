#include "KeysendMain.h"

#include "CommandLine.h"
#include "CommandLineCheck.h"
#include "DeviceAccess.h"
#include "ExitCode.h"
#include "HelpTexts.h"
#include "KeyNaming.h"
#include "OptionActions.h"
#include "Request.h"
#include "ScriptRun.h"

#include <cstdlib>
#include <optional>

int runKeysend(int argc, char* argv[])
{
    const CommandLine processArguments(argc, argv);
    const ProgramOptions options =
        parseOptions(processArguments.arguments(), std::getenv(portVariable), true);
    if (const std::optional<int> status = runOptions(options, commandName(processArguments), printHelp))
        return *status;
    RunDevice runDevice;
    if (options.scriptPath)
        return runScript(processArguments.programName(), *options.scriptPath, options.verbose);

    const CommandLine commandLine(processArguments.programName(), options.words);
    if (commandLine.arguments().empty()) {
        printUsage(commandLine.programName());
        return exitUsage;
    }
    if (!checkCommandLine(commandLine))
        return exitUsage;
    std::optional<KeyNaming> keyNaming;
    if (options.verbose)
        keyNaming.emplace(runDevice.device());
    return checkedExitStatus(commandLine, carryOut(commandLine));
}
