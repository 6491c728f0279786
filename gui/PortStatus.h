#pragma once

#include <iosfwd>
#include <string>

class Pmc10;

// Where the reason is shown when the port cannot be used: the port dialog in
// the program, a recorder in the tests.
class PortProblemView {
public:
    virtual ~PortProblemView() = default;
    virtual void showProblem(const std::string& text) = 0;
    virtual void hideProblem() = 0;
};

// Tells the user what happens to the port beyond the status line at start:
// the reason in a dialog when it cannot be opened or is lost, a lost port on
// standard error too. The panel draws the lasting mark from the device's
// state; this asks the windows to redraw whenever that state may change.
class PortStatus {
public:
    explicit PortStatus(std::ostream& errors);

    // Not owned; nullptr shows nothing.
    void setView(PortProblemView* view);

    // After the main window is shown: the dialog when the port did not open.
    void reportAtStart();
    // Before a walk: a port that is lost or never opened is opened again,
    // quietly, so that the next key works once the cable is back.
    void reopenIfDown();
    // After a walk: a port lost during it is reported, once.
    void reportIfLost();
    // The user asked to reopen the port: a failure is reported as at start.
    void reopen();
    // The user chose another port: it is opened in place of the one in use.
    // Returns what is wrong with spec or why it did not open (also on
    // standard error), empty when it works. When it does not open, a port
    // that worked is opened again and stays in use.
    std::string switchTo(const std::string& spec);

private:
    void show(const std::string& text);
    // Opens the port chosen in place of the one in use; a failure goes to
    // standard error. Whether it works.
    bool reopened(Pmc10& device);

    std::ostream& errors;
    PortProblemView* view = nullptr;
    bool lossReported = false;
};

// The one status of the program's port, reporting to standard error.
PortStatus& portStatus();
