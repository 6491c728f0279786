#pragma once

#include "OptionActions.h"
#include "SetupTransfers.h"

// The keypanel application: the main window with the menu bar and the front
// panel, the device worker that walks for it, the runner of the setup's
// backup and restore, and the event loop.
class PanelApp {
public:
    // Registers the toolkit's image readers. midiPort gives the user's
    // choice of MIDI port for a backup or restore when one first needs it;
    // port the port the device opens.
    PanelApp(SetupTransfers::ChosenMidiPort midiPort, PortRequest port);

    // Builds the main window and runs until the last window is closed and
    // the last walk is over; returns the event loop's result.
    int run();

private:
    const SetupTransfers::ChosenMidiPort midiPort;
    const PortRequest port;
};
