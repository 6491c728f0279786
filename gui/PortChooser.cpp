#include "PortChooser.h"

#include "ActionQueue.h"
#include "PortAccess.h"
#include "PortSetting.h"
#include "SettingsFile.h"
#include "PortStatus.h"

#include <FL/Enumerations.H>

#include <vector>

namespace {

constexpr int dialogWidth = 440;
constexpr int dialogHeight = 300;
constexpr int margin = 10;
constexpr int titleHeight = 20;
constexpr int listHeight = 110;
constexpr int labelWidth = 80;
constexpr int inputHeight = 25;
constexpr int buttonWidth = 110;
constexpr int buttonHeight = 28;
constexpr int messageTop = margin + titleHeight + listHeight + 2 * margin + inputHeight;
constexpr int buttonTop = dialogHeight - margin - buttonHeight;
// Below the port dialog, which lies beside the main window too.
constexpr int gapToMainWindow = 20;
constexpr int offsetBelowPortDialog = 230;

} // namespace

PortChooser::PortChooser()
    : Fl_Window(dialogWidth, dialogHeight, "Fennowick: choose port")
{
    auto* title = new Fl_Box(margin, margin, dialogWidth - 2 * margin, titleHeight, "Ports found on this machine:");
    ports = new Fl_Hold_Browser(margin, margin + titleHeight, dialogWidth - 2 * margin, listHeight);
    portName = new Fl_Input(margin + labelWidth, margin + titleHeight + listHeight + margin,
                            dialogWidth - 2 * margin - labelWidth, inputHeight, "Port name:");
    message = new Fl_Box(margin, messageTop, dialogWidth - 2 * margin, buttonTop - messageTop - margin);
    cancelButton = new Fl_Button(dialogWidth - 2 * (margin + buttonWidth), buttonTop, buttonWidth, buttonHeight,
                                 "Cancel");
    okButton = new Fl_Return_Button(dialogWidth - margin - buttonWidth, buttonTop, buttonWidth, buttonHeight, "OK");
    end();
    for (Fl_Box* box : {title, message})
        box->align(FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
    // A listing line is text, never a format.
    ports->format_char(0);
    set_non_modal();
    callbacks.bind(this, &PortChooser::portPicked, ports);
    callbacks.bind(this, &PortChooser::okClicked, okButton);
    callbacks.bind(this, &PortChooser::cancelClicked, cancelButton);
}

void PortChooser::open(const Fl_Window& mainWindow)
{
    listPortsFound();
    position(mainWindow.x() + mainWindow.w() + gapToMainWindow, mainWindow.y() + offsetBelowPortDialog);
    show();
}

void PortChooser::listPortsFound()
{
    std::string whereToLook;
    found = listPorts(whereToLook);
    ports->clear();
    for (const FoundPort& port : found)
        ports->add(listingLine(port).c_str());
    showMessage(whereToLook);
}

void PortChooser::portPicked()
{
    const int line = ports->value();
    if (line > 0)
        portName->value(found[static_cast<std::size_t>(line - 1)].spec.c_str());
}

// Never inside a walk: the port changes when the walk under way is over.
void PortChooser::okClicked()
{
    // As the settings file will read it back.
    const std::string spec = trimmed(portName->value());
    if (spec.empty()) {
        showMessage("Pick a port in the list, or type its name.");
        return;
    }
    actionQueue().run([this, spec] {
        const std::string problem = useAndSave(spec);
        if (problem.empty())
            hide();
        else
            showMessage(problem);
    });
}

void PortChooser::cancelClicked()
{
    hide();
}

void PortChooser::showMessage(const std::string& text)
{
    message->copy_label(text.c_str());
    redraw();
}

std::string PortChooser::useAndSave(const std::string& spec)
{
    const PortUseAndSave outcome = useAndSavePort(spec, [&spec] { return portStatus().switchTo(spec); });
    switch (outcome.step) {
    case PortUseAndSave::Step::unsavable:
    case PortUseAndSave::Step::portFails:
        return outcome.problem + "\nThe port was not saved.";
    case PortUseAndSave::Step::notSaved:
        return "The port works now, but it was not saved: " + outcome.problem;
    case PortUseAndSave::Step::saved:
        break;
    }
    return {};
}

void openPortChooser(const Fl_Window& mainWindow)
{
    static PortChooser chooser;
    chooser.open(mainWindow);
}

void choosePort_cb(Fl_Widget* widget, void*)
{
    openPortChooser(*widget->window());
}
