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
};
