#pragma once

#include "CalibrationWindow.h"
#include "DeviceTelling.h"
#include "DeviceWorker.h"
#include "FakePort.h"
#include "PanelContext.h"
#include "Pmc10.h"
#include "PortChooser.h"
#include "PortDialog.h"
#include "PortStatus.h"
#include "SetupTransfers.h"
#include "Walks.h"

#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Window.H>

#include <functional>
#include <iostream>
#include <future>
#include <sstream>
#include <string>

// Records what the port status tells it. The calls come from the worker's
// thread; a test reads them once the worker is idle.
class RecordingView : public PortProblemView {
public:
    void showProblem(const std::string& text) override
    {
        shown = true;
        this->text = text;
    }
    void hideProblem() override { shown = false; }

    bool shown = false;
    std::string text;
};

// A walk that holds the worker until the test lets it go, so that what the
// windows post meanwhile can be seen waiting.
class HeldWalk {
public:
    // Posts the walk and returns once the worker is inside it.
    void postTo(Walks& walks)
    {
        walks.post("held", [this](Pmc10&) {
            entered.set_value();
            released.get_future().wait();
        });
        entered.get_future().wait();
    }
    void release() { released.set_value(); }

private:
    std::promise<void> entered;
    std::promise<void> released;
};

// The program's walks on the fake port, set up as keypanel sets them up: the
// device worker, the port status with a recording view and its errors in a
// string, and the walks.
class PanelWalks {
public:
    // Lets the worker's thread wake the test's event loop.
    PanelWalks();
    // Waits for the walks posted, then serves the wake-ups they left, so
    // that none reaches a later test.
    ~PanelWalks();

    void waitUntilIdle() { worker.waitUntilIdle(); }
    // Serves the window's events, as the program's event loop does, until
    // done() holds; false when it never did, after a deadline that only ends
    // a hung test.
    static bool serveUntil(const std::function<bool()>& done);

    Pmc10 device{fakeport::open(), fakeport::opener()};
    RecordingView view;
    std::ostringstream errors;
    PortStatus status{"keypanel", errors, view};
    DeviceWorker worker{device};
    DeviceTelling telling{worker, &std::cout, std::cerr};
    Walks walks{worker, status, false};
};

// What keypanel's callbacks act on, over the walks, made as keypanel makes it
// but never shown: a FrontPanel built on context gives its menu bar the
// context, as in the program.
class PanelParts {
public:
    explicit PanelParts(PanelWalks& walks);

    Fl_Window mainWindow{1, 1};
    PortDialog dialog{mainWindow};
    PortChooser chooser;
    CalibrationWindow calibration;
    SetupTransfers transfers;
    PanelContext context;
};

// Picks the item at path ("&File/E&xit") of the menu bar in window, the
// FrontPanel's window, as a click on it would.
void pickMenuItem(Fl_Window& window, const char* path);
