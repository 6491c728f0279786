#pragma once

#include <cstdint>

// What a pedal calibration asks of the user. Each front end supplies its own:
// the console prompts and reads standard input, a window or a page shows a
// button. The device walks; the dialogue only asks and answers.
class CalibrationDialogue {
public:
    enum class Answer {
        confirmed, // the pedal is in place
        none,      // no answer can come, e.g. the input ended
    };

    virtual ~CalibrationDialogue() = default;

    // Asks the user to place the pedal at position ("down", then "up") and
    // waits for the confirmation; ENTER stores the position afterwards.
    virtual Answer awaitPosition(std::int32_t pedal, const char* position) = 0;
    // The calibration is stored and the device walked back.
    virtual void done() = 0;
};
