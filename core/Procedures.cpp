#include "Pmc10.h"

#include "TextHelpers.h"

#include <iostream>

void Pmc10::setPmc10Channel(std::int32_t channel)
{
    if (channel < lowestChannel || channel > highestChannel) {
        std::cerr << "Pmc10::setPmc10Channel called with invalid channel : <" << channel << ">" << std::endl;
        return;
    }
    sendCommand("PMC10CHANNEL", true);
    if (channel > 9)
        sendCommand(std::string(1, static_cast<char>('0' + channel / 10)), true);
    sendCommand(std::string(1, static_cast<char>('0' + channel % 10)), true);
    if (isHalted())
        return;
    printReturnPath();
    returnToPerformanceMode();
}

bool Pmc10::isValidPedal(std::int32_t pedal)
{
    if (pedal >= lowestPedal && pedal <= highestPedal)
        return true;
    std::cerr << "Pmc10::calibratePedal called with invalid pedal : <" << pedal << ">" << std::endl;
    return false;
}

void Pmc10::startCalibratePedal(std::int32_t pedal)
{
    if (!isValidPedal(pedal))
        return;
    sendCommand("SETUPEXPRPEDL" + std::string(1, static_cast<char>('0' + pedal)) + "ENTER", false);
}

void Pmc10::endCalibratePedal(std::int32_t pedal)
{
    if (!isValidPedal(pedal))
        return;
    sendCommand("ENDCALIBRATEPEDAL" + intToString(pedal), false);
}

void Pmc10::calibratePedal(std::int32_t pedal)
{
    if (!isValidPedal(pedal))
        return;
    // A lost port ends the dialogue: the user would press the pedal for nothing.
    startCalibratePedal(pedal);
    for (const char* position : {"down", "up"}) {
        if (isPortLost())
            return;
        awaitWord(pedal, position);
        sendCommand("ENTER", false);
    }
    endCalibratePedal(pedal);
    if (isPortLost())
        return;
    std::cout << "done." << std::endl;
}

// Prompts for one pedal position and waits for any word on standard input. At
// the end of input the read fails at once and the dialogue goes on.
void Pmc10::awaitWord(std::int32_t pedal, const char* position)
{
    std::cout << "Place pedal " << pedal << " " << position << ", then" << std::endl;
    std::cout << "type \"ok\" followed by return key when done." << std::endl;
    std::string word;
    std::cin >> word;
}
