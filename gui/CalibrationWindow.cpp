#include "CalibrationWindow.h"

#include "Pmc10.h"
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

} // namespace

CalibrationWindow::CalibrationWindow()
    : Fl_Double_Window(windowWidth, windowHeight, "Sample application")
    , button(new Fl_Button(buttonX, buttonY, buttonWidth, buttonHeight, calibrationPrompts[0]))
{
    button->box(FL_ENGRAVED_BOX);
    button->down_box(FL_ENGRAVED_BOX);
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
    std::string prompt = calibrationPrompts[step];
    prompt.replace(prompt.find('%'), 1, intToString(pedal));
    button->copy_label(prompt.c_str());
    button->redraw();
}

void CalibrationWindow::clicked()
{
    queueWalk([this](Pmc10& device) { takeStep(device); });
}

void CalibrationWindow::takeStep(Pmc10& device)
{
    ++step;
    if (step == promptCount) {
        hide();
        step = 0;
        device.sendCommand("ENTER", false);
        device.endCalibratePedal(pedal);
    } else {
        device.sendCommand("ENTER", false);
        updatePrompt();
    }
}

void calibrate_cb(Fl_Widget*, void* pedal)
{
    static CalibrationWindow window;
    const int number = *static_cast<const int*>(pedal);
    queueWalk([number](Pmc10& device) {
        std::cout << "calibrate_cb " << number << std::endl;
        window.start(number);
        window.show();
        device.startCalibratePedal(number);
    });
}
