#include "SetupBackup.h"

#include "DeviceWorker.h"
#include "Pmc10.h"
#include "SyxFile.h"
#include "TerminationSignals.h"

#include <future>
#include <memory>

// The promise goes with the action, so that an action the worker drops
// unrun (a front end's Stop) breaks it and the walk returns rather than wait
// for ever.
std::string WorkerCommandWalker::walk(const std::string& command)
{
    auto walked = std::make_shared<std::promise<std::string>>();
    std::future<std::string> failure = walked->get_future();
    // As every walk a thread waits for: the signals go to the one that writes.
    const TerminationSignalsOnThisThread leftToTheWorker(false);
    worker.post(command, [walked = std::move(walked), command](Pmc10& device) {
        if (device.isPortReady())
            device.sendCommand(command, false);
        const bool failed = !device.isPortReady() || device.isPortLost();
        walked->set_value(failed ? device.portFailureReason() : std::string());
    });
    try {
        return failure.get();
    } catch (const std::future_error&) {
        return "the walk " + command + " was dropped before it ran";
    }
}

SetupBackup backUpSetup(const std::string& path, bool replace, DeviceWorker& worker, MidiInput& input, Clock& clock,
                        const RecordingLimits& limits, const std::atomic<bool>& cancel,
                        const ProgressObserver& progress)
{
    SetupBackup backup;
    const BackupTarget target = checkBackupTarget(path, replace);
    if (target.problem != BackupTarget::Problem::none) {
        backup.step = SetupBackup::Step::refused;
        backup.refusal = target.problem;
        backup.problem = target.message;
        return backup;
    }
    WorkerCommandWalker keys(worker);
    backup.result = runBackup(keys, input, clock, limits, cancel, progress);
    if (backup.result.recording.problem != BackupProblem::none) {
        backup.problem = backup.result.recording.failure;
        return backup;
    }
    backup.problem = writeSyxFile(path, backup.result.recording.messages);
    backup.step = backup.problem.empty() ? SetupBackup::Step::written : SetupBackup::Step::failed;
    return backup;
}
