#pragma once

#include "Vocabulary.h"

#include <functional>
#include <string>

class CalibrationDialogue;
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

// The word of the factory reset.
inline constexpr const char* factoryResetWord = "RESETCOMPLETE";

// The change of the PMC10's stored setup the procedure carries out, which the
// front ends ask about first; nullptr for none. Inline, so that a front end
// that only asks links no device code.
inline const vocabulary::SetupChange* setupChangeOf(const Procedure& procedure)
{
    if (procedure.kind == Procedure::factoryReset)
        return vocabulary::setupChangeOf(factoryResetWord);
    if (procedure.kind == Procedure::compoundCommand)
        return vocabulary::setupChangeOf(procedure.word);
    return nullptr;
}

// Walks the procedure's keys.
void runProcedure(Pmc10& device, const Procedure& procedure);

// Walks a procedure for a front end that waits for it: true while the port
// still works afterwards.
using ProcedureWalk = std::function<bool(const Procedure& procedure)>;

// The whole calibration of a pedal (1 or 2) for a front end that waits for
// each step: the dialogue asks for each position between the walks, on the
// calling thread. False when the dialogue had no answer: nothing more was
// walked, and the PMC10 stays on the calibration page of the pedal.
bool calibrateWithDialogue(int pedal, CalibrationDialogue& dialogue, const ProcedureWalk& walk);
