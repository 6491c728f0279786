/*
 * Asks a three-way question in a modal window and returns the answer as an ordinary function
 * result. The window's user data points to a local variable, which the clicked button overwrites
 * before hiding the window. Hiding it ends the wait loop, and the variable is returned.
 */
#include "SetupChangeQuestion.h"

#include "WrappedMessage.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Window.H>

#include <string>

namespace {

constexpr int dialogWidth = 440;
constexpr int dialogHeight = 150;
constexpr int margin = 10;
constexpr int buttonWidth = 130;
constexpr int buttonHeight = 28;

// Counts button places from the right edge: 0 gives 440 - 140 = 300, 1 gives 160 and 2 gives 20.
int buttonLeft(int fromRight)
{
    return dialogWidth - (fromRight + 1) * (margin + buttonWidth);
}

// Must stay in the order of the enum, since answerData uses an answer's value as the index. The
// array is static, so the pointers handed to the buttons stay valid.
constexpr SetupChangeAnswer answers[] = {SetupChangeAnswer::backUpFirst, SetupChangeAnswer::carryOut,
                                         SetupChangeAnswer::cancel};

// FLTK takes the user data as a plain pointer; the callback only reads through it.
void* answerData(SetupChangeAnswer answer)
{
    return const_cast<SetupChangeAnswer*>(&answers[static_cast<int>(answer)]);
}

// The window's user data is where the answer goes.
void answer_cb(Fl_Widget* widget, void* answer)
{
    Fl_Window* window = widget->window();
    *static_cast<SetupChangeAnswer*>(window->user_data()) = *static_cast<const SetupChangeAnswer*>(answer);
    window->hide();
}

} // namespace

SetupChangeAnswer askSetupChange(const vocabulary::SetupChange& change)
{
    SetupChangeAnswer chosen = SetupChangeAnswer::cancel;
    // The window keeps a pointer to its title, so the string is declared before it and outlives
    // it.
    const std::string title = std::string("Fennowick: ") + change.action;
    Fl_Window window(dialogWidth, dialogHeight, title.c_str());
    auto* message =
        new WrappedMessage(margin, margin, dialogWidth - 2 * margin, dialogHeight - 3 * margin - buttonHeight);
    const int buttonTop = dialogHeight - margin - buttonHeight;
    auto* backUp = new Fl_Button(buttonLeft(2), buttonTop, buttonWidth, buttonHeight, "&Back Up First…");
    auto* carryOut = new Fl_Button(buttonLeft(1), buttonTop, buttonWidth, buttonHeight, change.action);
    auto* cancel = new Fl_Return_Button(buttonLeft(0), buttonTop, buttonWidth, buttonHeight, "Cancel");
    window.end();
    window.user_data(&chosen);
    backUp->callback(answer_cb, answerData(SetupChangeAnswer::backUpFirst));
    carryOut->callback(answer_cb, answerData(SetupChangeAnswer::carryOut));
    cancel->callback(answer_cb, answerData(SetupChangeAnswer::cancel));
    // Escape and the close box hide the window with Cancel still chosen.
    window.set_modal();
    message->showText(vocabulary::setupChangeQuestion(change));
    window.show();
    // Otherwise the keyboard focus could rest on another widget, and a stray key could press the
    // wrong button.
    cancel->take_focus();
    // Other windows' events and posted calls are served here too, so other code can run before the
    // answer is there.
    while (window.shown())
        Fl::wait();
    return chosen;
}
