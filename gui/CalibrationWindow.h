#pragma once

#include "CallbackHolder.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>

// The window's side of a pedal calibration: it asks for each position in
// turn, and each click on the button posts the step that takes it (ENTER;
// after the last, the walk back from the calibration page) to the device
// worker. After the last position the window closes.
class CalibrationWindow : public Fl_Double_Window {
public:
    CalibrationWindow();

    // Starts over for the given pedal, whatever step the window was at.
    void start(int pedal);
    void updatePrompt();
    // A click on the button.
    void clicked();

private:
    int pedal = 0;
    int step = 0; // positions clicked in this calibration
    Fl_Button* button;
    CallbackHolder callbacks;
};

// The menu callback of the pedal items; the user data points to the pedal
// number. Opens the one calibration window, starting over, and posts the walk
// to the pedal's calibration page.
void calibrate_cb(Fl_Widget* widget, void* pedal);
