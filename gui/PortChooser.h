#pragma once

#include "CallbackHolder.h"
#include "FoundPort.h"
#include "PortSetting.h"
#include "WrappedMessage.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Window.H>

#include <string>
#include <vector>

class Walks;

// Lets the user pick one of the ports found, or type any port name in one of
// the forms shown beside the field. OK opens the port and, once it works,
// saves it in the user's settings file and says where; a port that does not
// open is not saved, and the dialog says why.
class PortChooser : public Fl_Window {
public:
    // The walks and the main window must outlive the chooser.
    PortChooser(Walks& walks, const Fl_Window& mainWindow);

    // Lists the ports found now and shows the dialog beside the main window.
    void open();

private:
    void listPortsFound();
    void portPicked();
    void okClicked();
    void showOutcome(const PortUseAndSave& outcome);
    void cancelClicked();
    void showMessage(const std::string& text);

    Walks& walks;
    const Fl_Window& mainWindow;
    std::vector<FoundPort> found; // in the order of the list's lines
    Fl_Hold_Browser* ports;
    Fl_Input* portName;
    Fl_Output* forms;
    WrappedMessage* message;
    Fl_Return_Button* okButton;
    Fl_Button* cancelButton;
    CallbackHolder callbacks;
};
