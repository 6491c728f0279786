#pragma once

// The keypanel application: the main window with the menu bar and the front
// panel, the device worker that walks for it, and the event loop.
class PanelApp {
public:
    // Registers the toolkit's image readers.
    PanelApp();

    // Builds the main window and runs until the last window is closed and
    // the last walk is over; returns the event loop's result.
    int run();
};
