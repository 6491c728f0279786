#include "ConsoleCalibration.h"

#include <istream>
#include <ostream>
#include <string>

ConsoleCalibration::ConsoleCalibration(std::istream& answers, std::ostream& prompts)
    : answers(answers)
    , prompts(prompts)
{
}

// At the end of input the read fails at once: no answer.
CalibrationDialogue::Answer ConsoleCalibration::awaitPosition(std::int32_t pedal, const char* position)
{
    prompts << "Place pedal " << pedal << " " << position << ", then" << std::endl;
    prompts << "type \"ok\" followed by return key when done." << std::endl;
    std::string word;
    return answers >> word ? Answer::confirmed : Answer::none;
}

void ConsoleCalibration::done()
{
    prompts << "done." << std::endl;
}
