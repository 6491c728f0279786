#pragma once

#include <iosfwd>
#include <string>

class Pmc10;
struct PortSwitch;
struct PortState;

// Where the reason is shown when the port cannot be used: the port dialog in
// the program, a recorder in the tests. Called from the device worker's thread.
class PortProblemView {
public:
    virtual ~PortProblemView() = default;
    virtual void showProblem(const std::string& text) = 0;
    virtual void hideProblem() = 0;
};

// Tells the user what happens to the port beyond the status line at start:
// the reason in a dialog when it cannot be opened or is lost, a lost port on
// standard error too. The lasting mark comes with the worker's state. Apart
// from reportAtStart, every call is made inside a walk, on the worker's thread.
class PortStatus {
public:
    // programName starts the lines on errors.
    PortStatus(std::string programName, std::ostream& errors, PortProblemView& view);

    // After the main window is shown: the dialog when the port did not open.
    void reportAtStart(const PortState& port);
    // Before a walk: a port that is lost or never opened is opened again,
    // quietly, so that the next key works once the cable is back.
    void reopenIfDown(Pmc10& device);
    // After a walk: a port lost during it is reported, once.
    void reportIfLost(const Pmc10& device);
    // The user asked to reopen the port: a failure is reported as at start.
    void reopen(Pmc10& device);
    // The user chose another port, and the device switched to it (see
    // switchPort). Returns what was wrong with it or why it did not open
    // (also on standard error), empty when it works.
    std::string switched(const PortSwitch& outcome);

private:
    std::string notOpenedText(const std::string& reason) const;

    const std::string programName;
    std::ostream& errors;
    PortProblemView& view;
    bool lossReported = false;
};
