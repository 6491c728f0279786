#include "Walks.h"

#include "DeviceWorker.h"
#include "PortStatus.h"
#include "PortSwitch.h"
#include "WindowThread.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <utility>

namespace {

bool isIdle(const WorkerState& state)
{
    return state.running.empty() && state.waiting.empty();
}

void hideEveryWindow()
{
    while (Fl_Window* window = Fl::first_window())
        window->hide();
}

} // namespace

Walks::Walks(DeviceWorker& worker, PortStatus& status, bool simulated)
    : worker(worker)
    , status(status)
    , simulated(simulated)
{
}

void Walks::post(const std::string& label, Walk walk)
{
    if (closing)
        return;
    worker.post(label, [&status = status, walk = std::move(walk)](Pmc10& device) {
        status.reopenIfDown(device);
        walk(device);
        status.reportIfLost(device);
    });
}

void Walks::post(const Procedure& procedure)
{
    post(procedureLabel(procedure), [procedure](Pmc10& device) { runProcedure(device, procedure); });
}

void Walks::reopenPort()
{
    if (!closing)
        worker.post(reopenPortLabel, [&status = status](Pmc10& device) { status.reopen(device); });
}

void Walks::useAndSavePort(const std::string& spec, UseAndSaveDone done)
{
    if (closing)
        return;
    worker.post(usePortLabel(spec), [&status = status, spec, done = std::move(done)](Pmc10& device) {
        const PortUseAndSave outcome =
            switchAndSavePort(device, spec, [&](const PortSwitch& switched) { return status.switched(switched); });
        onWindowThread([done, outcome] { done(outcome); });
    });
}

bool Walks::endAndClose()
{
    if (closing)
        return true;
    if (isIdle(worker.state()))
        return false;
    closing = true;
    worker.dropWaiting();
    worker.cancel();
    return true;
}

void Walks::stateShown(const WorkerState& state)
{
    if (closing && isIdle(state))
        hideEveryWindow();
}
