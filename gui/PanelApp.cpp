#include "PanelApp.h"

#include "CalibrationWindow.h"
#include "DeviceTelling.h"
#include "DeviceWorker.h"
#include "FrontPanel.h"
#include "InterruptGuard.h"
#include "PanelContext.h"
#include "Pmc10.h"
#include "PortChooser.h"
#include "PortDialog.h"
#include "PortOpening.h"
#include "PortState.h"
#include "PortStatus.h"
#include "SetupTransfers.h"
#include "Walks.h"
#include "WindowStateFeed.h"
#include "WindowThread.h"

#include <FL/Fl.H>
#include <FL/Fl_Shared_Image.H>
#include <FL/Fl_Tooltip.H>
#include <FL/Fl_Window.H>

#include <iostream>
#include <utility>

namespace {

const char* const programName = "keypanel";

// The close box hides the window and the port dialog that belongs to it,
// unless a walk is under way. A calibration window stays. Escape, which the
// toolkit sends here too, closes menus and dialogs but never the main window.
// A key's tooltip, up or about to come, goes too: its window alone would keep
// the event loop running.
void mainWindow_cb(Fl_Widget* window, void*)
{
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape)
        return;
    PanelContext& context = contextOf(window);
    if (context.walks.endAndClose())
        return;
    Fl_Tooltip::current(nullptr);
    window->hide();
    context.portDialog.hide();
}

// A signal interrupts FLTK's wait for events, which then runs the checks.
void interrupt_cb(void*)
{
    endIfInterrupted();
}

} // namespace

PanelApp::PanelApp(SetupTransfers::ChosenMidiPort midiPort, PortRequest port)
    : midiPort(std::move(midiPort))
    , port(std::move(port))
{
    fl_register_images();
}

int PanelApp::run()
{
    const PortOpener opener = portOpener(port.simulated, printPortNotice);
    Pmc10 device(openRequested(port, opener), opener);
    reportPortAtStart(programName, device, std::cout, std::cerr);

    Fl_Window window(1, 1, "Fennowick");
    window.end();
    // Lets desktops match the window to keypanel.desktop and its icon.
    window.xclass("keypanel");
    PortDialog dialog(window);

    // What the worker's walks use goes after the worker.
    PortStatus status(programName, std::cerr, dialog);
    DeviceWorker worker(device);
    const DeviceTelling telling(worker, &std::cout, std::cerr);
    Walks walks(worker, status, port.simulated);
    PortChooser chooser(walks, window);
    CalibrationWindow calibration(walks);
    // A backup walks its keys through the worker: the transfers go before
    // the worker, ending a run still under way and waiting for its walk back.
    SetupTransfers transfers(worker, midiPort, window);
    PanelContext context{walks, transfers, chooser, calibration, dialog};
    dialog.actOn(context);
    window.callback(mainWindow_cb, &context);

    // The panel goes before the worker: a click's outcome that comes after
    // it is dropped (see FrontPanel::onRelease).
    window.begin();
    FrontPanel panel(context);
    panel.loadPicture();
    // The window fits the picture plus the menu strip above it.
    window.size(panel.w(), panel.h() + menuHeight);
    panel.position(0, menuHeight);
    window.end();
    WindowStateFeed feed(worker, [&panel, &walks](const WorkerState& state) {
        panel.showState(state);
        walks.stateShown(state);
    });
    panel.showState(worker.state());

    Fl::add_check(interrupt_cb);
    allowWakeUps();
    window.show();
    status.reportAtStart(worker.state().port);
    const int result = Fl::run();
    // A walk posted as the last window closed, e.g. the calibration's way
    // back, is walked whole.
    worker.waitUntilIdle();
    return result;
}
