#include "SetupBackup.h"

#include "DeviceWorker.h"
#include "Pmc10.h"
#include "SyxFile.h"

#include <future>

std::string WorkerCommandWalker::walk(const std::string& command)
{
    std::promise<std::string> walked;
    std::future<std::string> failure = walked.get_future();
    worker.post(command, [&walked, &command](Pmc10& device) {
        if (device.isPortReady())
            device.sendCommand(command, false);
        const bool failed = !device.isPortReady() || device.isPortLost();
        walked.set_value(failed ? device.portFailureReason() : std::string());
    });
    return failure.get();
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
