/*
 * Runs the steps of a backup in order. Only a failure to empty the input skips the walk back; a
 * failed walk to the dump skips just the recording.
 */
#include "BackupProcedure.h"

BackupResult runBackup(CommandWalker& keys, MidiInput& input, Clock& clock, const RecordingLimits& limits,
                       const std::atomic<bool>& cancel, const ProgressObserver& progress)
{
    BackupResult result;
    if (!input.dropPending()) {
        // Nothing pressed yet, so nothing to walk back.
        result.recording.problem = BackupProblem::inputFailed;
        result.recording.failure = input.failure();
        return result;
    }
    const std::string walkFailure = keys.walk(dumpStartCommand);
    if (!walkFailure.empty()) {
        result.recording.problem = BackupProblem::keysFailed;
        result.recording.failure = walkFailure;
    } else {
        result.recording = recordDump(input, clock, limits, cancel, progress);
    }
    // Kept apart from recording.problem, so the first cause stays visible.
    result.walkBackFailure = keys.walk(dumpEndCommand);
    return result;
}
