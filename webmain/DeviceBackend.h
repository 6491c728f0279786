#pragma once

#include "DeviceWorker.h"
#include "PanelBackend.h"
#include "SetupTransferRunner.h"

#include <future>
#include <list>
#include <mutex>
#include <optional>

// The web panel's backend over the device worker: every call becomes an
// action the worker runs in turn, labelled as the page shows it, and every
// change of the worker's state (each press and release among them) goes to
// the listener as it comes. The setup's backup and restore run through the
// transfer runner; the MIDI port is looked for at the start, on the caller's
// thread, and after each of them.
class DeviceBackend : public PanelBackend, private WorkerObserver {
public:
    // The worker and the runner must outlive the backend. A simulated
    // program's listing finds only the simulated port.
    DeviceBackend(DeviceWorker& worker, SetupTransferRunner& transfers, bool simulated);
    // Stops hearing from the worker and the runner, once a call under way
    // has returned, and waits for the port listings under way.
    ~DeviceBackend() override;

    void postWords(std::vector<std::vector<std::string>> lines) override;
    void postProcedure(const Procedure& procedure) override;
    void stop() override;
    void reopenPort() override;
    void listPorts(PortsDone done) override;
    void useAndSavePort(const std::string& spec, SwitchDone done) override;
    std::string startBackup() override;
    void offerRestore(std::vector<MidiBytes> messages, std::string source, OfferDone done) override;
    std::string startRestore(int upload) override;
    void cancelTransfer() override;
    BackupFile keptBackup() const override;
    std::vector<CompoundCommand> compoundCommands() const override;
    PanelState state() const override;
    void setStateListener(StateListener listener) override;

private:
    // A file checked for a restore, waiting for the user's word.
    struct HeldRestore {
        int upload = 0;
        std::vector<MidiBytes> messages;
        std::string source;
        std::string port;
    };

    void stateChanged(const WorkerState& state) override;
    void transferChanged(const TransferStatus& status);
    void lookForMidiPort();
    // Runs work on a thread of its own, so that no caller waits for a port.
    void runChore(std::function<void()> work);
    // With toldMutex held.
    void tell();

    DeviceWorker& worker;
    SetupTransferRunner& transfers;
    const bool simulated;
    mutable std::mutex toldMutex; // held while the listener runs
    StateListener listener;
    PanelState told; // each part as its source told it last
    std::mutex heldMutex;
    std::optional<HeldRestore> held;
    int uploads = 0;
    std::mutex choresMutex;
    std::list<std::future<void>> chores;
};

// The page's view of the worker's state.
PanelState panelStateOf(const WorkerState& state);
