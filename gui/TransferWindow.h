#pragma once

#include "CallbackHolder.h"
#include "TransferReport.h"
#include "WrappedMessage.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Window.H>

#include <functional>
#include <string>

// The window of a backup or restore under way: the file, the progress as it
// comes, the outcome at the end, and at the foot the MIDI port in use. It is
// modal, so that no key is clicked and the main window is not closed while
// the PMC10 dumps. Cancel asks the run to end its own way, which for a backup
// walks back, and becomes Close once the run is over; the close box (or
// Escape) does the same and closes the window at the end. The texts can be
// selected and copied.
class TransferWindow : public Fl_Window {
public:
    using CancelRun = std::function<void()>;

    explicit TransferWindow(CancelRun cancelRun);

    // Shows the window for a run that has just started, beside mainWindow.
    void begin(TransferStatus::Kind kind, const std::string& file, const std::string& midiPort,
               const Fl_Window& mainWindow);
    // The run's status as it was told last: its progress, or its end.
    void showStatus(const TransferStatus& status);

private:
    void showFigures(const TransferProgress& progress);
    void cancelClicked();
    void closeClicked();

    CancelRun cancelRun;
    bool recording = false;
    bool running = false;
    bool closeAtEnd = false;
    Fl_Output* file;
    Fl_Output* figures;
    WrappedMessage* outcome;
    Fl_Output* foot;
    Fl_Button* cancelButton;
    CallbackHolder callbacks;
};
