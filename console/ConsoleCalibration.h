#pragma once

#include "CalibrationDialogue.h"

#include <iosfwd>

// The pedal calibration on a terminal: a prompt on standard output for each
// position, and any word on standard input confirms it.
class ConsoleCalibration : public CalibrationDialogue {
public:
    ConsoleCalibration(std::istream& answers, std::ostream& prompts);

    Answer awaitPosition(std::int32_t pedal, const char* position) override;
    void done() override;

private:
    std::istream& answers;
    std::ostream& prompts;
};
