#include "CalibrationWindow.h"

#include "Pmc10.h"
#include "Procedure.h"
#include "TextHelpers.h"
#include "Walks.h"

#include <iostream>
#include <string>

namespace {

constexpr int windowWidth = 370;
constexpr int windowHeight = 215;
constexpr int buttonX = 55;
constexpr int buttonY = 67;
constexpr int buttonWidth = 270;
constexpr int buttonHeight = 93;

// The button's label for one step; before a pedal is chosen, '%' stands for it.
std::string promptFor(const std::string& pedal, int step)
{
    return "Press pedal " + pedal + " " + Pmc10::calibrationPositions[step] + " then click me";
}

} // namespace

CalibrationWindow::CalibrationWindow()
    : Fl_Double_Window(windowWidth, windowHeight, "Sample application")
    , button(new Fl_Button(buttonX, buttonY, buttonWidth, buttonHeight))
{
    button->box(FL_ENGRAVED_BOX);
    button->down_box(FL_ENGRAVED_BOX);
    button->copy_label(promptFor("%", 0).c_str());
    end();
    callbacks.bind(this, &CalibrationWindow::clicked, button);
}

void CalibrationWindow::start(int pedalNumber)
{
    step = 0;
    pedal = pedalNumber;
    updatePrompt();
}

void CalibrationWindow::updatePrompt()
{
    button->copy_label(promptFor(intToString(pedal), step).c_str());
    button->redraw();
}

// The step is posted at once and taken after the walks before it; the
// prompt moves on with the click, so that a second click counts as the next.
void CalibrationWindow::clicked()
{
    const bool last = step + 1 == Pmc10::calibrationPositionCount;
    walks().post(Procedure{last ? Procedure::calibrationFinish : Procedure::calibrationConfirm, pedal, {}});
    if (last) {
        hide();
        step = 0;
        return;
    }
    ++step;
    updatePrompt();
}

void calibrate_cb(Fl_Widget*, void* pedal)
{
    static CalibrationWindow window;
    const int number = *static_cast<const int*>(pedal);
    window.start(number);
    window.show();
    const Procedure start{Procedure::calibrationStart, number, {}};
    walks().post(procedureLabel(start), [start](Pmc10& device) {
        std::cout << "calibrate_cb " << start.number << std::endl;
        runProcedure(device, start);
    });
}
