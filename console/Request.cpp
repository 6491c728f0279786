#include "Request.h"

#include "DeviceAccess.h"
#include "ExitCode.h"
#include "HelpTexts.h"
#include "LineInterpreter.h"
#include "Script.h"
#include "SpecialWords.h"

#include <iostream>

namespace {

// Walks the line's keys on the run's device; the label is the line as given.
int walkOnDevice(const CommandLine& commandLine, RunDevice& device, const LineAction& action)
{
    RunDevice* run = readyDevice(device, commandLine);
    if (!run)
        return exitNoPort;
    if (action.kind == LineAction::Kind::procedure) {
        announceProcedure(action.procedure);
        run->walk(action.procedure);
        return exitDone;
    }
    const std::vector<std::string>& words = commandLine.arguments();
    run->walk(joinWords(words.begin(), words.end()), [action](Pmc10& device) { walkLine(device, action); });
    return exitDone;
}

} // namespace

int carryOut(const CommandLine& request, RunDevice& run)
{
    const LineAction action = interpretLine(request.arguments());
    switch (action.kind) {
    case LineAction::Kind::cable: printCable(); return exitDone;
    case LineAction::Kind::commands: printCommands(); return exitDone;
    case LineAction::Kind::calibration: return calibratePedal(request, run, action.number);
    case LineAction::Kind::sendWords:
    case LineAction::Kind::procedure: break;
    }
    return walkOnDevice(request, run, action);
}
