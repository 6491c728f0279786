#pragma once

#include "Clock.h"
#include "DumpRecorder.h"
#include "MidiPort.h"

#include <atomic>
#include <string>

// The compound commands that start the PMC10's MIDI data dump and walk back
// to performance mode.
constexpr const char* dumpStartCommand = "mididatadumpcomplete";
constexpr const char* dumpEndCommand = "endmididatadumpcomplete";

// Presses the keys of a compound command on the PMC10.
class CommandWalker {
public:
    virtual ~CommandWalker() = default;
    // Returns why the walk did not go through, empty when it did.
    virtual std::string walk(const std::string& command) = 0;
};

struct BackupResult {
    // The messages when recording.problem is none, else why not.
    Recording recording;
    // Why the way back failed, empty when the PMC10 is back in performance
    // mode; a good recording stays good without it.
    std::string walkBackFailure;
};

// The backup: drops the bytes waiting at input, walks to the dump, records
// it, and walks back whatever happened (a good end, an error, a time-out or
// a cancel). Writes no file.
BackupResult runBackup(CommandWalker& keys, MidiInput& input, Clock& clock, const RecordingLimits& limits,
                       const std::atomic<bool>& cancel, const ProgressObserver& progress);
