#pragma once

#include "DeviceWorker.h"
#include "PanelBackend.h"

#include <future>
#include <list>
#include <mutex>

// The web panel's backend over the device worker: every call becomes an
// action the worker runs in turn, labelled as the page shows it, and every
// change of the worker's state (each press and release among them) goes to
// the listener as it comes.
class DeviceBackend : public PanelBackend, private WorkerObserver {
public:
    // The worker must outlive the backend.
    explicit DeviceBackend(DeviceWorker& worker);
    // Stops hearing from the worker, once a call under way has returned, and
    // waits for the port listings under way.
    ~DeviceBackend() override;

    void postWords(std::vector<std::vector<std::string>> lines) override;
    void postProcedure(const Procedure& procedure) override;
    void stop() override;
    void reopenPort() override;
    void listPorts(PortsDone done) override;
    void useAndSavePort(const std::string& spec, SwitchDone done) override;
    std::vector<CompoundCommand> compoundCommands() const override;
    PanelState state() const override;
    void setStateListener(StateListener listener) override;

private:
    void stateChanged(const WorkerState& state) override;

    DeviceWorker& worker;
    std::mutex listenerMutex; // held while the listener runs
    StateListener listener;
    std::mutex choresMutex;
    std::list<std::future<void>> chores;
};

// The page's view of the worker's state.
PanelState panelStateOf(const WorkerState& state);
