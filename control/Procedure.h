#pragma once

#include <string>

class Pmc10;

// The procedures of the front ends' menus, each one action of the device
// worker: keypanel's menu items and calibration window, keyweb's page.
struct Procedure {
    enum Kind {
        channel,            // number: the channel, 1 to 16
        calibrationStart,   // number: the pedal; walks to its calibration page
        calibrationConfirm, // number: the pedal; takes the position, down
        calibrationFinish,  // number: the pedal; takes the position, up, and walks back
        dumpStart,
        dumpReturn,
        factoryReset,
        compoundCommand, // word: one of the vocabulary's compound commands
    };
    Kind kind;
    int number = 0;
    std::string word;
};

// The procedure as the user would name it in the worker's queue ("channel 5").
std::string procedureLabel(const Procedure& procedure);
// Walks the procedure's keys.
void runProcedure(Pmc10& device, const Procedure& procedure);
