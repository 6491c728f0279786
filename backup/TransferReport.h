#pragma once

#include "DumpRecorder.h"
#include "PacedSender.h"

#include <chrono>
#include <cstddef>
#include <ctime>
#include <string>

// What the user is told of a backup or restore, the same in every front end.

// A backup or restore as a front end shows it, under way or ended.
struct TransferStatus {
    enum class Kind { none, backup, restore };
    enum class Phase { none, running, succeeded, failed };
    Kind kind = Kind::none;
    Phase phase = Phase::none;
    TransferProgress progress;
    // What a restore sends in all.
    std::size_t totalMessages = 0;
    std::size_t totalBytes = 0;
    // While it runs, the progress (empty before the first); once ended, the
    // end line or what went wrong, one line each.
    std::string text;
};

// "2 messages, 80 bytes, 0.3 s since the last byte" for a recording, else
// "2 messages, 80 bytes sent".
std::string progressText(const TransferProgress& progress, bool recording);

// "backed up 2 messages, 80 bytes in 1.4 s from PORT"; a front end that
// writes a file adds where.
std::string backedUpLine(const Recording& recording, const std::string& port);

// A backup's file that is refused before any key: why, and that nothing was pressed.
std::string backupRefusal(const std::string& problem);

// A backup that wrote nothing: why, and that the file was not written.
std::string backupFailureLine(const std::string& problem, const std::string& file);

// Why the way back from the dump failed, and what that means.
std::string walkBackFailureLine(const std::string& failure);

// The question before a restore sends anything.
std::string restoreQuestion(std::size_t messages, std::size_t bytes, const std::string& source,
                            const std::string& port);

// A file that is not sent: why, and that nothing was.
std::string restoreRefusal(const std::string& problem);

// The line at the end of a restore: what was sent, or why not all of it.
std::string restoreEndLine(const RestoreResult& result, std::size_t totalMessages, const std::string& source,
                           const std::string& port);

// The name a backup is offered under: pmc10-setup-YYYYMMDD-HHMMSS.syx in
// the local time of when it ended.
std::string backupFileName(std::time_t ended);
