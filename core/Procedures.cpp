#include "Pmc10.h"

#include "TextHelpers.h"

void Pmc10::setPmc10Channel(std::int32_t channel)
{
    if (channel < lowestChannel || channel > highestChannel) {
        warn(invalidChannelMessage(channel));
        return;
    }
    sendCommand("PMC10CHANNEL", true);
    if (channel > 9)
        sendCommand(std::string(1, static_cast<char>('0' + channel / 10)), true);
    sendCommand(std::string(1, static_cast<char>('0' + channel % 10)), true);
    if (isHalted())
        return;
    tellWayBack();
    returnToPerformanceMode();
}

bool Pmc10::isValidPedal(std::int32_t pedal) const
{
    if (pedal >= lowestPedal && pedal <= highestPedal)
        return true;
    warn(invalidPedalMessage(pedal));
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
