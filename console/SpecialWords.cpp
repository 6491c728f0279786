#include "SpecialWords.h"

#include "ConsoleCalibration.h"
#include "DeviceAccess.h"
#include "ExitCode.h"
#include "HelpTexts.h"
#include "Pmc10.h"
#include "Procedure.h"
#include "TextHelpers.h"

#include <iostream>

namespace {

void announceChannel(std::int32_t channel)
{
    std::cout << "PMCCHANNEL " << channel << std::endl;
}

void reportChannelOutOfRange(std::int32_t channel)
{
    announceChannel(channel);
    std::cerr << Pmc10::invalidChannelMessage(channel) << std::endl;
}

void reportPedalOutOfRange(std::int32_t pedal)
{
    std::cerr << Pmc10::invalidPedalMessage(pedal) << std::endl;
}

int cable(const CommandLine&, RunDevice&)
{
    printCable();
    return exitDone;
}

int commands(const CommandLine&, RunDevice&)
{
    printCommands();
    return exitDone;
}

// The actions that press keys take their number, checked, from the second
// word; procedure gives the exit status.
int withNumberOnDevice(const CommandLine& commandLine, RunDevice& device,
                       ExitCode (*procedure)(const CommandLine& commandLine, RunDevice& run, std::int32_t number))
{
    const std::int32_t number = stringToInt(commandLine.arguments().at(1));
    RunDevice* run = readyDevice(device, commandLine);
    if (!run)
        return exitNoPort;
    return procedure(commandLine, *run, number);
}

int pmcChannel(const CommandLine& commandLine, RunDevice& device)
{
    return withNumberOnDevice(commandLine, device, [](const CommandLine&, RunDevice& run, std::int32_t channel) {
        announceChannel(channel);
        run.walk(Procedure{Procedure::channel, channel, {}});
        return exitDone;
    });
}

// Standard input at its end answers nothing: the calibration stops before
// the ENTER that would store a position nobody set, and says where it left
// the PMC10.
int calibratePedal(const CommandLine& commandLine, RunDevice& device)
{
    return withNumberOnDevice(commandLine, device, [](const CommandLine& commandLine, RunDevice& run, std::int32_t pedal) {
        ConsoleCalibration dialogue(std::cin, std::cout);
        const bool answered = calibrateWithDialogue(pedal, dialogue, [&run](const Procedure& step) {
            run.walk(step);
            return !run.isPortLost();
        });
        if (answered)
            return exitDone;
        const std::string program = commandName(commandLine);
        const std::string pedalText = intToString(pedal);
        std::cerr << program << ": the calibration stopped without an answer (standard input ended); "
                  << "nothing more was pressed" << std::endl;
        std::cerr << program << ": the PMC10 is left on the calibration page of pedal " << pedalText
                  << ": finish it with its keys, or with " << program << " endcalibratepedal" << pedalText
                  << std::endl;
        return exitUnanswered;
    });
}

int startCalibratePedal(const CommandLine& commandLine, RunDevice& device)
{
    return withNumberOnDevice(commandLine, device, [](const CommandLine&, RunDevice& run, std::int32_t pedal) {
        run.walk(Procedure{Procedure::calibrationStart, pedal, {}});
        return exitDone;
    });
}

// Compared in this order against the upper-cased first word.
const SpecialWord specialWords[] = {
    {"CABLE", cable, nullptr},
    {"COMMANDS", commands, nullptr},
    {"PMCCHANNEL", pmcChannel, reportChannelOutOfRange},
    {"CALIBRATEPEDAL", calibratePedal, reportPedalOutOfRange},
    {"STARTCALIBRATEPEDAL", startCalibratePedal, reportPedalOutOfRange},
};

} // namespace

const SpecialWord* findSpecialWord(const std::string& firstWord)
{
    for (const SpecialWord& special : specialWords) {
        if (firstWord == special.word)
            return &special;
    }
    return nullptr;
}
