#pragma once

#include "Clock.h"
#include "DumpRecorder.h"
#include "MidiPortChoice.h"
#include "MidiPorts.h"
#include "PacedSender.h"
#include "TransferReport.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class DeviceWorker;

// A good backup, kept for the user to take.
struct KeptBackup {
    MidiBytes content; // the .syx file's bytes
    std::time_t ended = 0;
};

// A file the user chose for a backup, and whether one there may be replaced.
struct ChosenBackupFile {
    std::string path;
    bool replace = false;
};

// Runs the setup's backup and restore for a front end whose own thread must
// not wait (a web server's network thread, a window's event loop): one at a
// time, each on a thread of its own, the backup's keys walked through the
// device worker like every walk. A termination signal during a run cancels
// it; the process ends by that signal once the run has ended its own way.
class SetupTransferRunner {
public:
    using Listener = std::function<void(const TransferStatus& status)>;

    // midiPort is the user's choice of MIDI port, "" for the only one there
    // is. The worker, ports and clock must outlive the runner.
    SetupTransferRunner(DeviceWorker& worker, MidiPorts& ports, Clock& clock, std::string midiPort);
    // Cancels the run under way and waits for its end.
    ~SetupTransferRunner();
    SetupTransferRunner(const SetupTransferRunner&) = delete;
    SetupTransferRunner& operator=(const SetupTransferRunner&) = delete;

    // What the user's choice means now among the ports there are; opens
    // nothing. From any thread.
    MidiPortChoice choosePort(MidiDirection direction);

    // Each returns at once: "" when the run started, else why not. A backup
    // forgets the one kept before it. A backup to a file writes it instead
    // of keeping the dump, and refuses a file it may not write before any key.
    std::string startBackup(const RecordingLimits& limits = {}, std::optional<ChosenBackupFile> file = std::nullopt);
    // The messages, checked whole, from the file called source, to the port
    // named as choosePort gave it.
    std::string startRestore(std::vector<MidiBytes> messages, std::string source, std::string port,
                             const RestorePacing& pacing = {});
    // Ends the run under way its own way: a backup walks back first.
    void cancel();

    TransferStatus status() const;
    std::optional<KeptBackup> keptBackup() const;
    // Told of the status on the run's thread: its start and end, and its
    // progress at most ten times a second. Once this returns, the previous
    // listener is not called again and no call of it is under way.
    void setListener(Listener listener);

private:
    // How a run ended, for the user.
    struct Ending {
        bool succeeded = false;
        std::string text;
        std::optional<KeptBackup> kept;
    };

    std::string start(TransferStatus status, std::function<void()> run);
    template <typename Port>
    OpenedMidi<Port> open(OpenedMidi<Port> (MidiPorts::*opening)(const std::string&), const std::string& name);
    void backUp(const RecordingLimits& limits, const std::optional<ChosenBackupFile>& file);
    Ending recordToKeep(MidiInput& input, const RecordingLimits& limits);
    Ending recordToFile(MidiInput& input, const RecordingLimits& limits, const ChosenBackupFile& file);
    void restore(const std::vector<MidiBytes>& messages, const std::string& source, const std::string& port,
                 const RestorePacing& pacing);
    ProgressObserver observer(bool recording);
    void finish(Ending ending);
    void tell(const TransferStatus& snapshot);

    DeviceWorker& worker;
    MidiPorts& ports;
    Clock& clock;
    const std::string midiPort;
    std::mutex portsMutex; // the ports are asked by one caller at a time
    std::mutex startMutex; // held by a start from its check to its thread
    mutable std::mutex mutex;
    TransferStatus current;          // guarded by mutex
    std::optional<KeptBackup> kept;  // guarded by mutex
    std::atomic<bool> cancelled{false};
    std::mutex listenerMutex; // held while the listener is told
    Listener listener;
    std::optional<std::chrono::microseconds> lastProgressTold; // the run's thread only
    std::thread thread;
};
