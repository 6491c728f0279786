#include "Request.h"

#include "DeviceAccess.h"
#include "ExitCode.h"
#include "Pmc10.h"
#include "Script.h"
#include "SpecialWordRules.h"
#include "SpecialWords.h"
#include "TextHelpers.h"

#include <iostream>

namespace {

// Sends every argument as one word. A first word R records the way back and
// walks it afterwards; RD also prints it first.
int sendWords(const CommandLine& commandLine, RunDevice& device, const std::string& firstWord)
{
    RunDevice* run = readyDevice(device, commandLine);
    if (!run)
        return exitNoPort;

    std::vector<std::string> words = commandLine.arguments();
    const std::string label = joinWords(words.begin(), words.end());
    const bool record = isRecordWord(firstWord);
    const bool display = firstWord == "RD";
    if (record)
        words.erase(words.begin());

    run->walk(label, [words, record, display](Pmc10& device) {
        for (const std::string& word : words)
            device.sendCommand(word, record);
        if (device.isPortLost())
            return;
        if (display)
            std::cout << device.returnPathText() << std::flush;
        if (record)
            device.returnToPerformanceMode();
    });
    return exitDone;
}

} // namespace

int carryOut(const CommandLine& request, RunDevice& run)
{
    std::string firstWord = request.arguments().front();
    toUpperCase(firstWord);
    const SpecialWord* special = findSpecialWord(firstWord);
    return special ? special->action(request, run) : sendWords(request, run, firstWord);
}
