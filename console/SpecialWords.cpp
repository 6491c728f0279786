#include "SpecialWords.h"

#include "ConsoleCalibration.h"
#include "DeviceAccess.h"
#include "ExitCode.h"
#include "Pmc10.h"
#include "Procedure.h"
#include "TextHelpers.h"

#include <iostream>

void announceProcedure(const Procedure& procedure)
{
    if (procedure.kind == Procedure::channel)
        std::cout << "PMCCHANNEL " << procedure.number << std::endl;
}

void reportOutOfRange(const LineAction& action)
{
    if (action.kind == LineAction::Kind::procedure && action.procedure.kind == Procedure::channel) {
        announceProcedure(action.procedure);
        std::cerr << Pmc10::invalidChannelMessage(action.number) << std::endl;
    } else {
        std::cerr << Pmc10::invalidPedalMessage(action.number) << std::endl;
    }
}

// Standard input at its end answers nothing: the calibration stops before
// the ENTER that would store a position nobody set, and says where it left
// the PMC10.
int calibratePedal(const CommandLine& commandLine, RunDevice& device, std::int32_t pedal)
{
    RunDevice* run = readyDevice(device, commandLine);
    if (!run)
        return exitNoPort;
    ConsoleCalibration dialogue(std::cin, std::cout);
    const bool answered = calibrateWithDialogue(pedal, dialogue, [run](const Procedure& step) {
        run->walk(step);
        return !run->isPortLost();
    });
    if (answered)
        return exitDone;
    const std::string program = commandName(commandLine);
    const std::string pedalText = intToString(pedal);
    std::cerr << program << ": the calibration stopped without an answer (standard input ended); "
              << "nothing more was pressed" << std::endl;
    std::cerr << program << ": the PMC10 is left on the calibration page of pedal " << pedalText
              << ": finish it with its keys, or with " << program << " endcalibratepedal" << pedalText << std::endl;
    return exitUnanswered;
}
