#include "PanelApp.h"

#include "FrontPanel.h"
#include "InterruptGuard.h"
#include "KeyLights.h"
#include "Pmc10.h"
#include "PortDialog.h"
#include "PortStatus.h"
#include "Walks.h"

#include <FL/Fl.H>
#include <FL/Fl_Shared_Image.H>
#include <FL/Fl_Window.H>

namespace {

// The close box hides the window and the port dialog that belongs to it,
// unless a walk is under way. A calibration window stays. Escape, which the
// toolkit sends here too, closes menus and dialogs but never the main window.
void mainWindow_cb(Fl_Widget* window, void* portDialog)
{
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape)
        return;
    if (endWalkAndClose())
        return;
    window->hide();
    static_cast<PortDialog*>(portDialog)->hide();
}

void serveEvents()
{
    Fl::check();
}

// A signal interrupts FLTK's wait for events, which then runs the checks.
void interrupt_cb(void*)
{
    endIfInterrupted();
}

} // namespace

PanelApp::PanelApp()
{
    fl_register_images();
}

int PanelApp::run()
{
    Fl_Window window(1, 1, "Fennowick");
    FrontPanel panel;
    panel.loadPicture();
    // The window fits the picture plus the menu strip above it.
    window.size(panel.w(), panel.h() + menuHeight);
    panel.position(0, menuHeight);
    window.end();
    // Lets desktops match the window to keypanel.desktop and its icon.
    window.xclass("keypanel");

    KeyLights lights(panel, serveEvents);
    Pmc10& device = *Pmc10::instance();
    device.setKeyObserver(&lights);
    PortDialog dialog(window);
    portStatus().setView(&dialog);
    window.callback(mainWindow_cb, &dialog);

    Fl::add_check(interrupt_cb);
    window.show();
    portStatus().reportAtStart();
    const int status = Fl::run();
    portStatus().setView(nullptr);
    device.setKeyObserver(nullptr);
    return status;
}
