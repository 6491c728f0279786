#include "SetupTransferRunner.h"

#include "BackupProcedure.h"
#include "InterruptGuard.h"
#include "SetupBackup.h"
#include "SyxFile.h"

#include <utility>

namespace {

// Often enough for the seconds since the last byte to count visibly.
constexpr std::chrono::milliseconds progressInterval{100};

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

std::string SetupTransferRunner::startBackup(const RecordingLimits& limits)
{
    TransferStatus status;
    status.kind = TransferStatus::Kind::backup;
    return start(status, [this, limits] { backUp(limits); });
}

std::string SetupTransferRunner::startRestore(std::vector<MidiBytes> messages, std::string source, std::string port,
                                              const RestorePacing& pacing)
{
    TransferStatus status;
    status.kind = TransferStatus::Kind::restore;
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
        cancelled = false;
        status.phase = TransferStatus::Phase::running;
        current = status;
        if (status.kind == TransferStatus::Kind::backup)
            kept.reset();
    }
    if (thread.joinable())
        thread.join();
    lastProgressTold.reset();
    thread = std::thread([this, status, run = std::move(run)] {
        {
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

void SetupTransferRunner::backUp(const RecordingLimits& limits)
{
    std::string walkBack;
    Recording recording;
    std::string portName;
    {
        OpenedMidi<MidiInput> input = open(&MidiPorts::openInput, midiPort);
        if (!input.port) {
            finish(false, input.failure.message);
            return;
        }
        portName = input.port->name();
        WorkerCommandWalker keys(worker);
        BackupResult result = runBackup(keys, *input.port, clock, limits, cancelled, observer(true));
        walkBack = result.walkBackFailure.empty() ? std::string() : walkBackFailureLine(result.walkBackFailure) + "\n";
        recording = std::move(result.recording);
    }
    if (recording.problem != BackupProblem::none)
        finish(false, walkBack + recording.failure);
    else
        finish(true, walkBack + backedUpLine(recording, portName),
               KeptBackup{joined(recording.messages), std::time(nullptr)});
}

void SetupTransferRunner::restore(const std::vector<MidiBytes>& messages, const std::string& source,
                                  const std::string& port, const RestorePacing& pacing)
{
    RestoreResult result;
    std::string portName;
    {
        OpenedMidi<MidiOutput> output = open(&MidiPorts::openOutput, port);
        if (!output.port) {
            finish(false, output.failure.message);
            return;
        }
        portName = output.port->name();
        result = sendPaced(*output.port, clock, messages, pacing, cancelled, observer(false));
    }
    finish(result.failure.empty(), restoreEndLine(result, messages.size(), source, portName));
}

ProgressObserver SetupTransferRunner::observer(bool recording)
{
    return [this, recording](const TransferProgress& progress) {
        TransferStatus snapshot;
        {
            std::lock_guard<std::mutex> lock(mutex);
            current.progress = progress;
            current.text = progressText(progress, recording);
            snapshot = current;
        }
        const std::chrono::microseconds now = clock.now();
        if (lastProgressTold && now - *lastProgressTold < progressInterval)
            return;
        lastProgressTold = now;
        tell(snapshot);
    };
}

void SetupTransferRunner::finish(bool succeeded, const std::string& text, std::optional<KeptBackup> backup)
{
    TransferStatus snapshot;
    {
        std::lock_guard<std::mutex> lock(mutex);
        current.phase = succeeded ? TransferStatus::Phase::succeeded : TransferStatus::Phase::failed;
        current.text = text;
        if (backup)
            kept = std::move(backup);
        snapshot = current;
    }
    tell(snapshot);
}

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
    std::lock_guard<std::mutex> lock(listenerMutex);
    listener = std::move(newListener);
}

void SetupTransferRunner::tell(const TransferStatus& snapshot)
{
    std::lock_guard<std::mutex> lock(listenerMutex);
    if (listener)
        listener(snapshot);
}
