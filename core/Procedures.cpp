#include "Pmc10.h"

#include "TextHelpers.h"

#include <iostream>

void Pmc10::setPmc10Channel(std::int32_t channel)
{
    if (channel < lowestChannel || channel > highestChannel) {
        std::cerr << invalidChannelMessage(channel) << std::endl;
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
    std::cerr << invalidPedalMessage(pedal) << std::endl;
    return false;
}

std::string Pmc10::invalidChannelMessage(std::int32_t channel)
{
    return "Pmc10::setPmc10Channel called with invalid channel : <" + intToString(channel) + ">";
}

std::string Pmc10::invalidPedalMessage(std::int32_t pedal)
{
    return "Pmc10::calibratePedal called with invalid pedal : <" + intToString(pedal) + ">";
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

void Pmc10::storePedalPosition(std::int32_t pedal, bool last)
{
    sendCommand("ENTER", false);
    if (last)
        endCalibratePedal(pedal);
}

bool Pmc10::calibratePedal(std::int32_t pedal, CalibrationDialogue& dialogue)
{
    if (!isValidPedal(pedal))
        return true;
    // A lost port ends the dialogue: the user would press the pedal for nothing.
    startCalibratePedal(pedal);
    for (int step = 0; step < calibrationPositionCount; ++step) {
        if (isPortLost())
            return true;
        // Without an answer nobody placed the pedal: ENTER would store a
        // position that was never set.
        if (dialogue.awaitPosition(pedal, calibrationPositions[step]) == CalibrationDialogue::Answer::none)
            return false;
        storePedalPosition(pedal, step + 1 == calibrationPositionCount);
    }
    if (isPortLost())
        return true;
    dialogue.done();
    return true;
}
