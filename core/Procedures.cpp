#include "Pmc10.h"

#include "InterruptGuard.h"
#include "TextHelpers.h"

#include <iomanip>
#include <iostream>

namespace {

constexpr int listingWordWidth = 20;

void printListingWord(const std::string& word)
{
    std::cout << "  " << std::left << std::setw(listingWordWidth) << word << std::right;
}

} // namespace

void Pmc10::listCommands() const
{
    for (const auto& [word, code] : keyCodes) {
        printListingWord(word);
        std::cout << " -> 0x" << std::hex << code << std::dec << std::endl;
    }
    std::cout << std::endl << "  Compound commands" << std::endl;
    for (const auto& [word, expansion] : compoundCommands) {
        printListingWord(word);
        std::cout << " -> " << expansion << std::endl;
    }
}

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

bool Pmc10::calibratePedal(std::int32_t pedal)
{
    if (!isValidPedal(pedal))
        return true;
    // A lost port ends the dialogue: the user would press the pedal for nothing.
    startCalibratePedal(pedal);
    for (const char* position : {"down", "up"}) {
        if (isPortLost())
            return true;
        // Without an answer nobody placed the pedal: ENTER would store a
        // position that was never set.
        if (!awaitWord(pedal, position))
            return false;
        sendCommand("ENTER", false);
    }
    endCalibratePedal(pedal);
    if (isPortLost())
        return true;
    std::cout << "done." << std::endl;
    return true;
}

// Prompts for one pedal position and waits for any word on standard input;
// false when the input ended first. A signal also cuts the read short: when
// its handler could not give the port back, the process ends here, by it.
bool Pmc10::awaitWord(std::int32_t pedal, const char* position)
{
    std::cout << "Place pedal " << pedal << " " << position << ", then" << std::endl;
    std::cout << "type \"ok\" followed by return key when done." << std::endl;
    std::string word;
    if (std::cin >> word)
        return true;
    endIfInterrupted();
    return false;
}
