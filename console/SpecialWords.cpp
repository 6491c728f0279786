#include "SpecialWords.h"

#include "ConsoleCalibration.h"
#include "DeviceAccess.h"
#include "ExitCode.h"
#include "HelpTexts.h"
#include "Pmc10.h"
#include "TextHelpers.h"

#include <iostream>

namespace {

const NumberArgument channelNumber = {"a channel number from 1 to 16", Pmc10::lowestChannel, Pmc10::highestChannel};
const NumberArgument pedalNumber = {"a pedal number, 1 or 2", Pmc10::lowestPedal, Pmc10::highestPedal};

int cable(const CommandLine&)
{
    printCable();
    return exitDone;
}

int commands(const CommandLine&)
{
    printCommands();
    return exitDone;
}

// The actions that press keys take a number from the second argument. Without
// one there is nothing sensible to send, so the call is a usage error.
int withNumberOnDevice(const CommandLine& commandLine, const NumberArgument& argument,
                       void (*procedure)(Pmc10& device, std::int32_t number))
{
    const std::vector<std::string> arguments = commandLine.arguments();
    if (arguments.size() < 2) {
        std::cerr << commandName(commandLine) << ": " << arguments[0] << " needs " << argument.meaning
                  << " as its second argument" << std::endl;
        return exitUsage;
    }
    const std::int32_t number = stringToInt(arguments[1]);
    Pmc10* device = readyDevice(commandLine);
    if (!device)
        return exitNoPort;
    procedure(*device, number);
    return exitDone;
}

int pmcChannel(const CommandLine& commandLine)
{
    return withNumberOnDevice(commandLine, channelNumber, [](Pmc10& device, std::int32_t channel) {
        std::cout << "PMCCHANNEL " << channel << std::endl;
        device.setPmc10Channel(channel);
    });
}

int calibratePedal(const CommandLine& commandLine)
{
    return withNumberOnDevice(commandLine, pedalNumber,
                              [](Pmc10& device, std::int32_t pedal) {
                                  ConsoleCalibration dialogue(std::cin, std::cout);
                                  device.calibratePedal(pedal, dialogue);
                              });
}

int startCalibratePedal(const CommandLine& commandLine)
{
    return withNumberOnDevice(commandLine, pedalNumber,
                              [](Pmc10& device, std::int32_t pedal) { device.startCalibratePedal(pedal); });
}

// Compared in this order against the upper-cased first word.
const SpecialWord specialWords[] = {
    {"CABLE", cable, nullptr, false},
    {"COMMANDS", commands, nullptr, false},
    {"PMCCHANNEL", pmcChannel, &channelNumber, false},
    {"CALIBRATEPEDAL", calibratePedal, &pedalNumber, true},
    {"STARTCALIBRATEPEDAL", startCalibratePedal, &pedalNumber, false},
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
