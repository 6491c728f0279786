#pragma once

#include "CallbackHolder.h"
#include "PortStatus.h"
#include "WrappedMessage.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Window.H>

struct PanelContext;

// Says why the port cannot be used. It does not block the main window, and
// its text can be selected and copied, e.g. into a bug report. What the port
// status tells it from the worker's thread is shown on the window's thread.
class PortDialog : public Fl_Window, public PortProblemView {
public:
    // Placed beside the main window, so that it covers no key. Goes after
    // the device worker, once nothing more is told.
    explicit PortDialog(const Fl_Window& mainWindow);
    // Choose Port… and Reopen port do what the menu's items do. The dialog
    // shows what the walks report, so it is made before them and is given
    // the context once that is made.
    void actOn(PanelContext& context);

    void showProblem(const std::string& text) override;
    void hideProblem() override;

private:
    void closeClicked();

    const Fl_Window& mainWindow;
    WrappedMessage* message;
    Fl_Button* chooseButton;
    Fl_Button* reopenButton;
    Fl_Return_Button* closeButton;
    CallbackHolder callbacks;
};
