#include "KeysendMain.h"

#include "CommandLine.h"
#include "DeviceAccess.h"
#include "ExitCode.h"
#include "HelpTexts.h"
#include "OptionActions.h"
#include "Pmc10.h"
#include "SpecialWords.h"
#include "TextHelpers.h"

#include <cstdlib>

namespace {

// Sends every argument as one word. A first word R records the way back and
// walks it afterwards; RD also prints it first.
int sendWords(const CommandLine& commandLine, const std::string& firstWord)
{
    Pmc10* device = readyDevice(commandLine);
    if (!device)
        return exitNoPort;

    std::vector<std::string> words = commandLine.arguments();
    const bool record = firstWord == "R" || firstWord == "RD";
    const bool display = firstWord == "RD";
    if (record)
        words.erase(words.begin());

    for (const std::string& word : words)
        device->sendCommand(word, record);
    if (device->isPortLost())
        return exitDone;
    if (display)
        device->printReturnPath();
    if (record)
        device->returnToPerformanceMode();
    return exitDone;
}

} // namespace

int runKeysend(int argc, char* argv[])
{
    const CommandLine processArguments(argc, argv);
    const ProgramOptions options = parseOptions(processArguments.arguments(), std::getenv(portVariable));
    if (const std::optional<int> status = runOptions(options, commandName(processArguments), printHelp))
        return *status;

    const CommandLine commandLine(processArguments.programName(), options.words);
    if (commandLine.arguments().empty()) {
        printUsage(commandLine.programName());
        return exitUsage;
    }

    std::string firstWord = commandLine.arguments().front();
    toUpperCase(firstWord);
    const SpecialWord* special = findSpecialWord(firstWord);
    const int status = special ? special->action(commandLine) : sendWords(commandLine, firstWord);
    return checkedExitStatus(commandLine, status);
}
