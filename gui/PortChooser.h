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

// Lets the user pick one of the ports found, or type any port name in one of
// the forms shown beside the field. OK opens the port and, once it works,
// saves it in the user's settings file and says where; a port that does not
// open is not saved, and the dialog says why.
class PortChooser : public Fl_Window {
public:
    PortChooser();

    // Lists the ports found now and shows the dialog beside the main window.
    void open(const Fl_Window& mainWindow);

private:
    void listPortsFound();
    void portPicked();
    void okClicked();
    void showOutcome(const PortUseAndSave& outcome);
    void cancelClicked();
    void showMessage(const std::string& text);

    std::vector<FoundPort> found; // in the order of the list's lines
    Fl_Hold_Browser* ports;
    Fl_Input* portName;
    Fl_Output* forms;
    WrappedMessage* message;
    Fl_Return_Button* okButton;
    Fl_Button* cancelButton;
    CallbackHolder callbacks;
};

// The menu callback of File > Choose Port…: opens the one chooser beside the
// window of the menu bar.
void choosePort_cb(Fl_Widget* widget, void* data);

// Opens the one chooser beside mainWindow.
void openPortChooser(const Fl_Window& mainWindow);
