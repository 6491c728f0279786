#include "ConsoleCalibration.h"

#include "InterruptGuard.h"

#include <istream>
#include <ostream>
#include <string>

ConsoleCalibration::ConsoleCalibration(std::istream& answers, std::ostream& prompts)
    : answers(answers)
    , prompts(prompts)
{
}

// At the end of input the read fails at once: no answer. A signal also cuts
// the read short: when its handler could not give the port back, the process
// ends here, by it.
CalibrationDialogue::Answer ConsoleCalibration::awaitPosition(std::int32_t pedal, const char* position)
{
    prompts << "Place pedal " << pedal << " " << position << ", then" << std::endl;
    prompts << "type \"ok\" followed by return key when done." << std::endl;
    std::string word;
    if (answers >> word)
        return Answer::confirmed;
    endIfInterrupted();
    return Answer::none;
}

void ConsoleCalibration::done()
{
    prompts << "done." << std::endl;
}
