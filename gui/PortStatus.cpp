#include "PortStatus.h"

#include "OptionActions.h"
#include "Pmc10.h"
#include "PortAccess.h"

#include <FL/Fl.H>

#include <iostream>

namespace {

const std::string programName = "keypanel";

bool isPortDown(const Pmc10& device)
{
    return !device.isPortReady() || device.isPortLost();
}

std::string notOpenedText(const Pmc10& device)
{
    return std::string(portNotOpenedLine) + "\n" + programName + ": " + device.portFailureReason()
        + "\n\nClicks reach nothing until the port opens: the next key, or Reopen port, tries again.";
}

} // namespace

PortStatus::PortStatus(std::ostream& errors)
    : errors(errors)
{
}

void PortStatus::setView(PortProblemView* newView)
{
    view = newView;
}

void PortStatus::show(const std::string& text)
{
    if (view)
        view->showProblem(text);
    Fl::redraw();
}

void PortStatus::reportAtStart()
{
    const Pmc10& device = *Pmc10::instance();
    if (!device.isPortReady())
        show(notOpenedText(device));
}

void PortStatus::reopenIfDown()
{
    Pmc10& device = *Pmc10::instance();
    if (!isPortDown(device))
        return;
    if (device.reopenPort() && view)
        view->hideProblem();
    lossReported = false;
    Fl::redraw();
}

void PortStatus::reportIfLost()
{
    const Pmc10& device = *Pmc10::instance();
    if (!device.isPortLost() || lossReported)
        return;
    lossReported = true;
    const std::string reason = device.portFailureReason();
    errors << programName << ": " << reason << std::endl;
    show(programName + ": " + reason
         + "\n\nThe walk stopped there; the PMC10 may have been left on any page."
           "\nThe next key, or Reopen port, opens the port again.");
}

bool PortStatus::reopened(Pmc10& device)
{
    lossReported = false;
    const bool opened = device.reopenPort();
    if (opened && view)
        view->hideProblem();
    Fl::redraw();
    if (!opened)
        errors << programName << ": " << device.portFailureReason() << std::endl;
    return opened;
}

void PortStatus::reopen()
{
    Pmc10& device = *Pmc10::instance();
    if (!reopened(device))
        show(notOpenedText(device));
}

std::string PortStatus::switchTo(const std::string& spec)
{
    Pmc10& device = *Pmc10::instance();
    const bool wasWorking = !isPortDown(device);
    const std::string specInUse = chosenPort();
    const std::string nameInUse = device.portName();
    const std::string problem = choosePort(spec);
    if (!problem.empty())
        return problem;
    if (reopened(device))
        return {};
    const std::string failure = programName + ": " + device.portFailureReason();
    // The port that worked goes on working: a click must not find no port.
    if (!wasWorking)
        return failure;
    choosePort(specInUse);
    if (!reopened(device))
        return failure + "\nThe old port did not open again either: " + nameInUse + ".";
    return failure + "\nThe old port stays in use: " + nameInUse + ".";
}

PortStatus& portStatus()
{
    static PortStatus status(std::cerr);
    return status;
}
