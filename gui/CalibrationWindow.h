#pragma once

#include "CallbackHolder.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>

class Pmc10;

// Guides the user through calibrating an expression pedal: the PMC10 is on
// the pedal's calibration page, and each click on the button takes one pedal
// position with ENTER. After the last one the window closes and the PMC10 is
// walked back.
class CalibrationWindow : public Fl_Double_Window {
public:
    CalibrationWindow();

    // Starts over for the given pedal, whatever step the window was at.
    void start(int pedal);
    void updatePrompt();
    // A click on the button: the step is taken after a walk under way.
    void clicked();

private:
    void takeStep(Pmc10& device);

    int pedal = 0;
    int step = 0; // positions stored in this calibration
    Fl_Button* button;
    CallbackHolder callbacks;
};

// The menu callback of the pedal items; the user data points to the pedal
// number. Opens the one calibration window and walks the PMC10 to the page.
void calibrate_cb(Fl_Widget* widget, void* pedal);
