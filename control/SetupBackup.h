#pragma once

#include "BackupProcedure.h"
#include "Clock.h"
#include "DumpRecorder.h"
#include "MidiPort.h"
#include "SyxFile.h"

#include <atomic>
#include <string>

class DeviceWorker;

// Walks compound commands through the device worker: each walk is one action
// in its queue, waited for, so that the backup's keys take their turn like
// every other walk.
class WorkerCommandWalker : public CommandWalker {
public:
    explicit WorkerCommandWalker(DeviceWorker& worker) : worker(worker) {}
    std::string walk(const std::string& command) override;

private:
    DeviceWorker& worker;
};

// The backup of the PMC10's setup that every front end runs: refuses a file
// it may not write before any key is pressed, records the dump through
// runBackup (which always walks back), and writes the file only when the
// recording is good.
struct SetupBackup {
    enum class Step { refused, failed, written };
    Step step = Step::failed;
    BackupTarget::Problem refusal = BackupTarget::Problem::none;
    BackupResult result;
    std::string problem; // why it was refused or failed, for the user
};

SetupBackup backUpSetup(const std::string& path, bool replace, DeviceWorker& worker, MidiInput& input, Clock& clock,
                        const RecordingLimits& limits, const std::atomic<bool>& cancel,
                        const ProgressObserver& progress);
