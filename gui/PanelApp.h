#pragma once

#include <string>

// The keypanel application: the main window with the menu bar and the front
// panel, the device worker that walks for it, the runner of the setup's
// backup and restore, and the event loop.
class PanelApp {
public:
    // Registers the toolkit's image readers. midiPort is the user's choice
    // of MIDI port for a backup or restore, "" for the only one there is.
    explicit PanelApp(std::string midiPort);

    // Builds the main window and runs until the last window is closed and
    // the last walk is over; returns the event loop's result.
    int run();

private:
    const std::string midiPort;
};
