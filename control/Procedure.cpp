/*
 * Turns a Procedure into its queue label and into the device calls that carry it out, and strings
 * the calibration procedures into one dialogue. The two switches run over the same kinds, so a new
 * kind needs a case in both. The dialogue calls no device itself: it builds procedures and hands
 * them to the walk callback, whose result decides whether it goes on.
 */
#include "Procedure.h"

#include "CalibrationDialogue.h"
#include "Pmc10.h"
#include "TextHelpers.h"

std::string procedureLabel(const Procedure& procedure)
{
    const std::string number = intToString(procedure.number);
    switch (procedure.kind) {
    case Procedure::channel: return "channel " + number;
    case Procedure::calibrationStart: return "pedal " + number + " calibration: start";
    case Procedure::calibrationConfirm: return "pedal " + number + " calibration: down";
    case Procedure::calibrationFinish: return "pedal " + number + " calibration: up";
    case Procedure::dumpStart: return "MIDI data dump: start";
    case Procedure::dumpReturn: return "MIDI data dump: return";
    case Procedure::factoryReset: return "factory reset";
    case Procedure::compoundCommand: return procedure.word;
    }
    // Reached only by a value outside the enumeration, since every kind returns above.
    return {};
}

void runProcedure(Pmc10& device, const Procedure& procedure)
{
    switch (procedure.kind) {
    case Procedure::channel: device.setPmc10Channel(procedure.number); return;
    case Procedure::calibrationStart: device.startCalibratePedal(procedure.number); return;
    // The flag is false while another position follows and true for the last one.
    case Procedure::calibrationConfirm: device.storePedalPosition(procedure.number, false); return;
    case Procedure::calibrationFinish: device.storePedalPosition(procedure.number, true); return;
    case Procedure::dumpStart: device.sendCommand("MIDIDATADUMPCOMPLETE", false); return;
    case Procedure::dumpReturn: device.sendCommand("ENDMIDIDATADUMPCOMPLETE", false); return;
    case Procedure::factoryReset: device.sendCommand(factoryResetWord, false); return;
    case Procedure::compoundCommand: device.sendCommand(procedure.word, false); return;
    }
}

// A lost port ends the dialogue: the user would place the pedal for nothing.
bool calibrateWithDialogue(int pedal, CalibrationDialogue& dialogue, const ProcedureWalk& walk)
{
    // True although the walk failed: false is kept for a dialogue without an answer. done() is
    // left out, as no position was stored.
    if (!walk(Procedure{Procedure::calibrationStart, pedal, {}}))
        return true;
    for (int step = 0; step < Pmc10::calibrationPositionCount; ++step) {
        // Without an answer nobody placed the pedal: ENTER would store a
        // position that was never set.
        if (dialogue.awaitPosition(pedal, Pmc10::calibrationPositions[step]) == CalibrationDialogue::Answer::none)
            return false;
        // With two positions, step 0 walks calibrationConfirm and step 1 calibrationFinish.
        const bool last = step + 1 == Pmc10::calibrationPositionCount;
        if (!walk(Procedure{last ? Procedure::calibrationFinish : Procedure::calibrationConfirm, pedal, {}}))
            return true;
    }
    dialogue.done();
    return true;
}
