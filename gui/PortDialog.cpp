/*
 * Shows a port problem in a window beside the main one, with buttons that run the menu's own
 * callbacks. Problems are shown and hidden through onWindowThread, so the caller may be on another
 * thread. The two menu buttons work only once actOn has given them a context.
 */
#include "PortDialog.h"

#include "MainMenu.h"
#include "WindowThread.h"

namespace {

constexpr int dialogWidth = 440;
constexpr int dialogHeight = 190;
constexpr int margin = 10;
constexpr int buttonWidth = 110;
constexpr int buttonHeight = 28;
constexpr int gapToMainWindow = 20;

} // namespace

PortDialog::PortDialog(const Fl_Window& mainWindow)
    : Fl_Window(dialogWidth, dialogHeight, "Fennowick: port")
    , mainWindow(mainWindow)
    , message(new WrappedMessage(margin, margin, dialogWidth - 2 * margin, dialogHeight - 3 * margin - buttonHeight))
    , chooseButton(new Fl_Button(dialogWidth - 3 * (margin + buttonWidth), dialogHeight - margin - buttonHeight,
                                 buttonWidth, buttonHeight, "&Choose Port…"))
    , reopenButton(new Fl_Button(dialogWidth - 2 * (margin + buttonWidth), dialogHeight - margin - buttonHeight,
                                 buttonWidth, buttonHeight, "&Reopen port"))
    , closeButton(new Fl_Return_Button(dialogWidth - margin - buttonWidth, dialogHeight - margin - buttonHeight,
                                       buttonWidth, buttonHeight, "Close"))
{
    // Ends the group the base constructor began; widgets made later would otherwise land in this
    // dialog.
    end();
    set_non_modal();
    callbacks.bind(this, &PortDialog::closeClicked, closeButton);
}

// The buttons keep the address of the context, not a copy, so it must outlive their clicks.
void PortDialog::actOn(PanelContext& context)
{
    chooseButton->callback(choosePort_cb, &context);
    reopenButton->callback(reopen_cb, &context);
}

void PortDialog::showProblem(const std::string& text)
{
    // The text is captured by value because the caller's string may be gone when this runs. The
    // place is worked out anew each time, so the dialog follows a main window that was moved.
    onWindowThread([this, text] {
        message->showText(text);
        position(mainWindow.x() + mainWindow.w() + gapToMainWindow, mainWindow.y());
        show();
    });
}

void PortDialog::hideProblem()
{
    onWindowThread([this] { hide(); });
}

void PortDialog::closeClicked()
{
    hide();
}
