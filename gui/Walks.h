#pragma once

#include "PortSetting.h"
#include "Procedure.h"

#include <functional>
#include <string>

class DeviceWorker;
class Pmc10;
class PortStatus;
struct WorkerState;

// The windows' walks of the device, each one action of the device worker, in
// turn after those posted before it: the window's thread never waits on a key.
// A port that is down is opened again before a walk, and one lost on the way
// is reported afterwards. Every call is made on the window's thread.
class Walks {
public:
    using Walk = std::function<void(Pmc10& device)>;
    using UseAndSaveDone = std::function<void(const PortUseAndSave& outcome)>;

    // The worker and the status must outlive the walks. A simulated
    // program's walks go to the simulated port in place of every port.
    Walks(DeviceWorker& worker, PortStatus& status, bool simulated);
    Walks(const Walks&) = delete;
    Walks& operator=(const Walks&) = delete;

    // label names the walk in the worker's queue.
    void post(const std::string& label, Walk walk);
    void post(const Procedure& procedure);
    // File > Reopen port and the port dialog's button.
    void reopenPort();
    // Opens the port spec names and saves it in the user's settings file;
    // done is told the outcome on the window's thread.
    void useAndSavePort(const std::string& spec, UseAndSaveDone done);

    // For the main window's close box and Exit. Outside a walk: false,
    // nothing done. During one: the walk ends after the stroke it is in, with
    // the lines idle, the walks waiting are dropped and nothing more is
    // posted; every window is hidden once the worker's state shows it idle,
    // so that the event loop ends with status 0.
    bool endAndClose();
    bool portsSimulated() const { return simulated; }
    // The worker's state as the window's thread sees it now.
    void stateShown(const WorkerState& state);

private:
    DeviceWorker& worker;
    PortStatus& status;
    const bool simulated;
    bool closing = false;
};
