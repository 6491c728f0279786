#pragma once

#include "Procedure.h"

#include <cstdint>
#include <string>
#include <vector>

// What one checked line of words asks for: keys for the worker to walk, or
// an action of the front end that runs the line.
struct LineAction {
    enum class Kind {
        sendWords,   // every word sent in turn
        procedure,   // one procedure of the worker, with the line's number
        cable,       // prints the cable's wiring; presses nothing
        commands,    // prints the words known; presses nothing
        calibration, // the whole calibration of a pedal, asking between its steps
    };
    Kind kind = Kind::sendWords;
    std::vector<std::string> words; // sendWords: the words sent, without r or rd
    bool record = false;            // r, rd: the way back recorded and walked at the end
    bool showReturnPath = false;    // rd: the way back shown before it is walked
    Procedure procedure{Procedure::channel, 0, {}}; // procedure: its kind and number
    std::int32_t number = 0;                 // the special word's number, 0 for none
};
