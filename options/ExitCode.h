#pragma once

// The exit statuses of both programs; a signal ends them with 128 + its number.
enum ExitCode {
    exitDone = 0,
    exitNoPort = 1,
    // keypanel without a graphical session.
    exitNoDisplay = 1,
    // Standard input ended before the calibration's answer: the PMC10 waits
    // on the calibration page.
    exitUnanswered = 1,
    exitUsage = 2,
    // A write failed in the middle of a run: the PMC10 may be on any page.
    exitPortLost = 3,
    // A backup or restore: no MIDI interface, or not the port named.
    exitNoMidiPort = 4,
    // The MIDI port is held by another program.
    exitMidiBusy = 5,
    // The user may not open the MIDI port.
    exitMidiPermission = 6,
    // The backup or restore went wrong on the way; a backup wrote nothing.
    exitTransferFailed = 7,
    // The setup's file: an existing one without --force, one that cannot be
    // written, or one that is no good .syx file. Nothing was pressed or sent.
    exitSetupFileRefused = 8,
    // The restore was not confirmed: nothing was sent.
    exitNotConfirmed = 1,
    // Something failed that no other status names; standard error says what.
    exitUnforeseen = 1,
};
