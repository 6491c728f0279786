#pragma once

#include "Clock.h"
#include "MidiPort.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// No setup of the PMC10 comes near this size: a dump or a file beyond it is
// refused.
constexpr std::size_t largestSetup = 1024 * 1024;

// When a dump has ended, and when it has gone wrong.
struct RecordingLimits {
    // The dump has ended when no System Exclusive byte came for this long.
    std::chrono::milliseconds idle{1000};
    // No byte at all this long after the start: nothing is connected.
    std::chrono::milliseconds firstByte{10000};
    // A dump that has not ended by then never will.
    std::chrono::milliseconds total{120000};
    std::size_t maxBytes = largestSetup;
};

// How far a backup or restore has come, for the user to watch.
struct TransferProgress {
    std::size_t bytes = 0;
    std::size_t messages = 0;
    // For a recording: since the last System Exclusive byte (or the start).
    std::chrono::microseconds sinceLastByte{0};
};
using ProgressObserver = std::function<void(const TransferProgress&)>;

// Why a backup failed; each has its own message and status.
enum class BackupProblem {
    none,
    noData,      // not a byte: cable or port
    noSysex,     // other MIDI messages only
    incomplete,  // a message broken by a status byte or a time-out
    tooLong,     // did not end within the time limit
    tooLarge,    // more than the size limit
    overrun,     // the system dropped bytes
    inputFailed, // the MIDI input reported an error
    keysFailed,  // the walk to the dump did not go through
    cancelled,
};

struct Recording {
    std::vector<MidiBytes> messages;
    std::size_t bytes = 0;
    std::chrono::microseconds duration{0};
    BackupProblem problem = BackupProblem::none;
    std::string failure; // the message for the user when there is a problem
};

// Records the System Exclusive messages arriving at input until the dump
// ends (see RecordingLimits), fails, or cancel is set; progress is told after
// every read, at least ten times a second.
Recording recordDump(MidiInput& input, Clock& clock, const RecordingLimits& limits, const std::atomic<bool>& cancel,
                     const ProgressObserver& progress);
