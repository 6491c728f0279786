/*
 * Runs one backup or restore at a time on a thread of its own and publishes how it goes. A start
 * claims the runner by setting the phase to running, then the thread opens the MIDI port,
 * transfers, closes the port and passes an Ending to finish. Progress and end go into the shared
 * status under its mutex, and a copy goes to the listener outside that mutex. Cancelling only sets
 * a flag that the transfer is given to watch.
 */
#include "SetupTransferRunner.h"

#include "BackupProcedure.h"
#include "InterruptGuard.h"
#include "SetupBackup.h"
#include "SyxFile.h"

#include <utility>

namespace {

// Often enough for the seconds since the last byte to count visibly.
constexpr std::chrono::milliseconds progressInterval{100};

// Names the run that is under way, not the one that was asked for.
std::string busyRefusal(TransferStatus::Kind kind)
{
    return std::string(kind == TransferStatus::Kind::backup ? "a backup" : "a restore")
        + " of the PMC10's setup is under way: wait for its end or cancel it";
}

MidiBytes joined(const std::vector<MidiBytes>& messages)
{
    MidiBytes content;
    for (const MidiBytes& message : messages)
        content.insert(content.end(), message.begin(), message.end());
    return content;
}

// A way back from the dump that failed goes before the backup's own end.
std::string walkBackNote(const BackupResult& result)
{
    // The line break keeps the note on a line of its own; without a failure nothing is added.
    return result.walkBackFailure.empty() ? std::string() : walkBackFailureLine(result.walkBackFailure) + "\n";
}

} // namespace

SetupTransferRunner::SetupTransferRunner(DeviceWorker& worker, MidiPorts& ports, Clock& clock, std::string midiPort)
    : worker(worker)
    , ports(ports)
    , clock(clock)
    , midiPort(std::move(midiPort))
{
}

SetupTransferRunner::~SetupTransferRunner()
{
    // Without the flag the join would last as long as the whole transfer. The join itself is
    // needed because destroying a joinable std::thread terminates the process.
    cancel();
    std::lock_guard<std::mutex> starting(startMutex);
    if (thread.joinable())
        thread.join();
}

MidiPortChoice SetupTransferRunner::choosePort(MidiDirection direction)
{
    std::lock_guard<std::mutex> lock(portsMutex);
    return chooseMidiPort(midiPort, ports.list(), direction);
}

std::string SetupTransferRunner::startBackup(const RecordingLimits& limits, std::optional<ChosenBackupFile> file)
{
    TransferStatus status;
    status.kind = TransferStatus::Kind::backup;
    return start(status, [this, limits, file = std::move(file)] { backUp(limits, file); });
}

std::string SetupTransferRunner::startRestore(std::vector<MidiBytes> messages, std::string source, std::string port,
                                              const RestorePacing& pacing)
{
    TransferStatus status;
    status.kind = TransferStatus::Kind::restore;
    // The totals are taken before the capture below moves the messages away.
    status.totalMessages = messages.size();
    status.totalBytes = totalBytes(messages);
    return start(status, [this, messages = std::move(messages), source = std::move(source), port = std::move(port),
                          pacing] { restore(messages, source, port, pacing); });
}

// The run before has told its end, so joining it waits for no more than the
// return of that call.
std::string SetupTransferRunner::start(TransferStatus status, std::function<void()> run)
{
    std::lock_guard<std::mutex> starting(startMutex);
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (current.phase == TransferStatus::Phase::running)
            return busyRefusal(current.kind);
        // Cleared only after the busy check, so that a refused start does not undo a cancel meant
        // for the run under way.
        cancelled = false;
        status.phase = TransferStatus::Phase::running;
        current = status;
        // Only a new backup drops the kept one; a restore leaves it to be taken.
        if (status.kind == TransferStatus::Kind::backup)
            kept.reset();
    }
    // A run that has ended still leaves its thread joinable, and assigning to a joinable
    // std::thread would terminate the process.
    if (thread.joinable())
        thread.join();
    // Touched only once the former thread is joined, as no mutex guards it. Empty, it lets the
    // first progress through at once.
    lastProgressTold.reset();
    thread = std::thread([this, status, run = std::move(run)] {
        {
            // The inner block takes the signal handler off the flag before endIfCancelledBySignal
            // raises the kept signal, and after the run has told its end.
            const CancelOnInterrupt interrupts(cancelled);
            tell(status);
            run();
        }
        endIfCancelledBySignal();
    });
    return {};
}

template <typename Port>
OpenedMidi<Port> SetupTransferRunner::open(OpenedMidi<Port> (MidiPorts::*opening)(const std::string&),
                                           const std::string& name)
{
    std::lock_guard<std::mutex> lock(portsMutex);
    return (ports.*opening)(name);
}

// The port is closed before the end is told, so that the next run may open it.
void SetupTransferRunner::backUp(const RecordingLimits& limits, const std::optional<ChosenBackupFile>& file)
{
    Ending ending;
    {
        OpenedMidi<MidiInput> input = open(&MidiPorts::openInput, midiPort);
        // The ending starts as not succeeded, so a port that does not open only needs its text.
        if (!input.port)
            ending.text = input.failure.message;
        else if (file)
            ending = recordToFile(*input.port, limits, *file);
        else
            ending = recordToKeep(*input.port, limits);
    }
    finish(std::move(ending));
}

SetupTransferRunner::Ending SetupTransferRunner::recordToKeep(MidiInput& input, const RecordingLimits& limits)
{
    WorkerCommandWalker keys(worker);
    const BackupResult result = runBackup(keys, input, clock, limits, cancelled, observer(true));
    const Recording& recording = result.recording;
    if (recording.problem != BackupProblem::none)
        return {false, walkBackNote(result) + recording.failure, std::nullopt};
    // A good recording counts as a success even when a way back failed; the note in front tells
    // the user of it.
    return {true, walkBackNote(result) + backedUpLine(recording, input.name()),
            KeptBackup{joined(recording.messages), std::time(nullptr)}};
}

SetupTransferRunner::Ending SetupTransferRunner::recordToFile(MidiInput& input, const RecordingLimits& limits,
                                                              const ChosenBackupFile& file)
{
    const SetupBackup backup =
        backUpSetup(file.path, file.replace, worker, input, clock, limits, cancelled, observer(true));
    switch (backup.step) {
    case SetupBackup::Step::refused:
        // No walk-back note here: the refusal comes before any key is walked.
        return {false, backupRefusal(backup.problem), std::nullopt};
    case SetupBackup::Step::failed:
        return {false, walkBackNote(backup.result) + backupFailureLine(backup.problem, file.path), std::nullopt};
    case SetupBackup::Step::written:
        break;
    }
    const std::string backedUp = backedUpLine(backup.result.recording, input.name()) + " to " + file.path;
    return {true, walkBackNote(backup.result) + backedUp, std::nullopt};
}

void SetupTransferRunner::restore(const std::vector<MidiBytes>& messages, const std::string& source,
                                  const std::string& port, const RestorePacing& pacing)
{
    Ending ending;
    {
        OpenedMidi<MidiOutput> output = open(&MidiPorts::openOutput, port);
        if (!output.port) {
            ending.text = output.failure.message;
        } else {
            const RestoreResult result = sendPaced(*output.port, clock, messages, pacing, cancelled, observer(false));
            ending.succeeded = result.failure.empty();
            ending.text = restoreEndLine(result, messages.size(), source, output.port->name());
        }
    }
    finish(std::move(ending));
}

// Every report updates the status, but the listener hears of it only when progressInterval has
// passed since the last one told. After one told at 0 ms, reports at 40 and 99 ms show only in
// status(), and one at 100 ms is told.
ProgressObserver SetupTransferRunner::observer(bool recording)
{
    return [this, recording](const TransferProgress& progress) {
        TransferStatus snapshot;
        {
            std::lock_guard<std::mutex> lock(mutex);
            current.progress = progress;
            current.text = progressText(progress, recording);
            // Copied under the lock and told after it, so that a listener may call status()
            // without a deadlock.
            snapshot = current;
        }
        const std::chrono::microseconds now = clock.now();
        if (lastProgressTold && now - *lastProgressTold < progressInterval)
            return;
        lastProgressTold = now;
        tell(snapshot);
    };
}

// Not held back by the progress interval, so the end is told however recent the last progress was.
// Phase, text and kept backup change under one lock: whoever sees a backup succeeded also finds
// what it kept.
void SetupTransferRunner::finish(Ending ending)
{
    TransferStatus snapshot;
    {
        std::lock_guard<std::mutex> lock(mutex);
        current.phase = ending.succeeded ? TransferStatus::Phase::succeeded : TransferStatus::Phase::failed;
        current.text = std::move(ending.text);
        if (ending.kept)
            kept = std::move(ending.kept);
        snapshot = current;
    }
    tell(snapshot);
}

// Returns without waiting; the run ends once its procedure notices the flag. With no run under way
// it has no effect, as the next start clears it.
void SetupTransferRunner::cancel()
{
    cancelled = true;
}

TransferStatus SetupTransferRunner::status() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return current;
}

std::optional<KeptBackup> SetupTransferRunner::keptBackup() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return kept;
}

void SetupTransferRunner::setListener(Listener newListener)
{
    // Waits for a call of the old listener to return. A listener must therefore not call this
    // itself, since the mutex is not recursive.
    std::lock_guard<std::mutex> lock(listenerMutex);
    listener = std::move(newListener);
}

// Runs the listener on the run's thread with listenerMutex held, so a slow listener delays the
// transfer. It must not start the next run when told of an end: start would join the very thread
// it is called on.
void SetupTransferRunner::tell(const TransferStatus& snapshot)
{
    std::lock_guard<std::mutex> lock(listenerMutex);
    if (listener)
        listener(snapshot);
}
