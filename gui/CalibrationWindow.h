#pragma once

#include "CallbackHolder.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>

class Walks;

// The window's side of a pedal calibration: it asks for each position in
// turn, and each click on the button posts the step that takes it (ENTER;
// after the last, the walk back from the calibration page) to the device
// worker. After the last position the window closes.
class CalibrationWindow : public Fl_Double_Window {
public:
    // The walks must outlive the window.
    explicit CalibrationWindow(Walks& walks);

    // Starts over for the pedal, shows the window and posts the walk to the
    // pedal's calibration page.
    void open(int pedal);
    // Starts over for the given pedal, whatever step the window was at.
    void start(int pedal);
    void updatePrompt();
    // A click on the button.
    void clicked();

private:
    Walks& walks;
    int pedal = 0;
    int step = 0; // positions clicked in this calibration
    Fl_Button* button;
    CallbackHolder callbacks;
};
