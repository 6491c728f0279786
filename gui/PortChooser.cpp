/*
 * Builds a dialog from a list of found ports, a name field and a message area, and hands the
 * chosen name to the walks. Opening it lists the ports afresh; picking a line only copies its name
 * into the field, so OK reads the field whether the name was picked or typed. The outcome of the
 * switch comes back through a callback and is written into the message area. The dialog stays up
 * until the user closes it.
 */
#include "PortChooser.h"

#include "OptionActions.h"
#include "PortKinds.h"
#include "PortSwitch.h"
#include "SettingsFile.h"
#include "Walks.h"

#include <FL/Enumerations.H>

#include <vector>

namespace {

constexpr int dialogWidth = 440;
constexpr int dialogHeight = 320;
constexpr int margin = 10;
constexpr int titleHeight = 20;
constexpr int listHeight = 110;
constexpr int labelWidth = 80;
constexpr int inputHeight = 25;
constexpr int inputTop = margin + titleHeight + listHeight + margin;
// The forms a port name takes, in small print under the field, wider than it.
constexpr int formsLeft = 60;
constexpr int formsHeight = 20;
constexpr int formsTextSize = 11;
// The rows stack from the top: the field starts at 10 + 20 + 110 + 10 = 150 and the message at 150
// + 25 + 20 + 5 = 200. The buttons start at 320 - 10 - 28 = 282, which leaves the message 282 -
// 200 - 10 = 72 pixels.
constexpr int messageTop = inputTop + inputHeight + formsHeight + margin / 2;
constexpr int buttonWidth = 110;
constexpr int buttonHeight = 28;
constexpr int buttonTop = dialogHeight - margin - buttonHeight;
// Below the port dialog, which lies beside the main window too.
constexpr int gapToMainWindow = 20;
// The port dialog is 190 high, so starting 230 below the main window's top leaves 40 pixels for
// its frame.
constexpr int offsetBelowPortDialog = 230;

} // namespace

// The base constructor makes this window the current group, so the widgets created before end()
// become its children. The window deletes them; the pointers kept here own nothing.
PortChooser::PortChooser(Walks& walks, const Fl_Window& mainWindow)
    : Fl_Window(dialogWidth, dialogHeight, "Fennowick: choose port")
    , walks(walks)
    , mainWindow(mainWindow)
{
    auto* title = new Fl_Box(margin, margin, dialogWidth - 2 * margin, titleHeight, "Ports found on this machine:");
    ports = new Fl_Hold_Browser(margin, margin + titleHeight, dialogWidth - 2 * margin, listHeight);
    portName = new Fl_Input(margin + labelWidth, inputTop, dialogWidth - 2 * margin - labelWidth, inputHeight,
                            "Port name:");
    forms = new Fl_Output(formsLeft, inputTop + inputHeight, dialogWidth - margin - formsLeft, formsHeight, "one of:");
    message = new WrappedMessage(margin, messageTop, dialogWidth - 2 * margin, buttonTop - messageTop - margin);
    cancelButton = new Fl_Button(dialogWidth - 2 * (margin + buttonWidth), buttonTop, buttonWidth, buttonHeight,
                                 "Cancel");
    okButton = new Fl_Return_Button(dialogWidth - margin - buttonWidth, buttonTop, buttonWidth, buttonHeight, "OK");
    end();
    title->align(FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
    // The field copies the text, so the temporary string may go at once.
    forms->value(specForms().c_str());
    forms->box(FL_FLAT_BOX);
    forms->color(FL_BACKGROUND_COLOR);
    forms->textsize(formsTextSize);
    forms->labelsize(formsTextSize);
    // A listing line is text, never a format.
    ports->format_char(0);
    set_non_modal();
    callbacks.bind(this, &PortChooser::portPicked, ports);
    callbacks.bind(this, &PortChooser::okClicked, okButton);
    callbacks.bind(this, &PortChooser::cancelClicked, cancelButton);
}

void PortChooser::open()
{
    listPortsFound();
    position(mainWindow.x() + mainWindow.w() + gapToMainWindow, mainWindow.y() + offsetBelowPortDialog);
    show();
}

// Fills found and the list in one order, which portPicked relies on. The name field is not
// touched, so a name typed earlier is still there when the dialog opens again.
void PortChooser::listPortsFound()
{
    std::string whereToLook;
    found = listPorts(walks.portsSimulated(), whereToLook);
    // An earlier successful save may have left the button reading Close.
    cancelButton->label("Cancel");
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

// The port changes when the walk under way is over.
void PortChooser::okClicked()
{
    // As the settings file will read it back.
    const std::string spec = trimmed(portName->value());
    if (spec.empty()) {
        showMessage("Pick a port in the list, or type its name.");
        return;
    }
    walks.useAndSavePort(spec, [this](const PortUseAndSave& outcome) { showOutcome(outcome); });
}

void PortChooser::showOutcome(const PortUseAndSave& outcome)
{
    if (outcome.step != PortUseAndSave::Step::saved) {
        showMessage(useAndSaveText(outcome, TextLayout::sentences));
        return;
    }
    // Stays open, so that the user reads where the port went.
    showMessage("In use now, and saved in " + outcome.path
                + (walks.portsSimulated() ? std::string(": ") + simulatedSaveNote : std::string()) + ".");
    // The switch is already made and saved, so there is nothing left to cancel.
    cancelButton->label("Close");
}

void PortChooser::cancelClicked()
{
    hide();
}

void PortChooser::showMessage(const std::string& text)
{
    message->showText(text);
    redraw();
}
