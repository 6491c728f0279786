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

CalibrationWindow::CalibrationWindow(Walks& walks)
    : Fl_Double_Window(windowWidth, windowHeight, "Sample application")
    , walks(walks)
    , button(new Fl_Button(buttonX, buttonY, buttonWidth, buttonHeight))
{
    button->box(FL_ENGRAVED_BOX);
    button->down_box(FL_ENGRAVED_BOX);
    button->copy_label(promptFor("%", 0).c_str());
    end();
    callbacks.bind(this, &CalibrationWindow::clicked, button);
}

void CalibrationWindow::open(int pedalNumber)
{
    start(pedalNumber);
    show();
    const Procedure begin{Procedure::calibrationStart, pedalNumber, {}};
    walks.post(procedureLabel(begin), [begin](Pmc10& device) {
        std::cout << "calibrate_cb " << begin.number << std::endl;
        runProcedure(device, begin);
    });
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
    walks.post(Procedure{last ? Procedure::calibrationFinish : Procedure::calibrationConfirm, pedal, {}});
    if (last) {
        hide();
        step = 0;
        return;
    }
    ++step;
    updatePrompt();
}
