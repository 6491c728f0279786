#pragma once

#include "LatestOnWindowThread.h"
#include "SetupTransferRunner.h"
#include "TransferWindow.h"

class Fl_Widget;

// File > Back Up PMC10 Setup… and Restore PMC10 Setup…: a .syx file chosen,
// the MIDI port looked for, and the run handed to the transfer runner, whose
// status the transfer window shows. Everything the user could get wrong is
// said before any key is pressed or any byte sent. Every call is made on the
// window's thread.
class SetupTransfers {
public:
    // The program's transfers (setupTransfers()) while they live. The runner
    // must outlive them.
    SetupTransfers(SetupTransferRunner& runner, const Fl_Window& mainWindow);
    // Hears no more from the runner.
    ~SetupTransfers();
    SetupTransfers(const SetupTransfers&) = delete;
    SetupTransfers& operator=(const SetupTransfers&) = delete;

    void backUp();
    void restore();

private:
    SetupTransferRunner& runner;
    const Fl_Window& mainWindow;
    TransferWindow window;
    LatestOnWindowThread<TransferStatus> latest;
};

SetupTransfers& setupTransfers();

// The menu callbacks of the two items.
void backup_cb(Fl_Widget* widget, void* data);
void restore_cb(Fl_Widget* widget, void* data);
