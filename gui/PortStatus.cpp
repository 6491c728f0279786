#include "PortStatus.h"

#include "OptionActions.h"
#include "Pmc10.h"
#include "PortSwitch.h"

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
    const PortSwitch outcome = switchPort(*Pmc10::instance(), spec);
    if (outcome.step == PortSwitch::Step::refused)
        return outcome.problem;
    lossReported = false;
    const bool portInUse = outcome.step == PortSwitch::Step::opened || outcome.step == PortSwitch::Step::notOpenedOldKept;
    if (portInUse && view)
        view->hideProblem();
    Fl::redraw();
    if (outcome.step == PortSwitch::Step::opened)
        return {};
    const std::string failure = programName + ": " + outcome.problem;
    errors << failure << std::endl;
    switch (outcome.step) {
    case PortSwitch::Step::notOpenedOldKept:
        return failure + "\nThe old port stays in use: " + outcome.oldName + ".";
    case PortSwitch::Step::notOpenedOldLost:
        errors << programName << ": " << outcome.oldFailure << std::endl;
        return failure + "\nThe old port did not open again either: " + outcome.oldName + ".";
    case PortSwitch::Step::notOpened:
    case PortSwitch::Step::refused:
    case PortSwitch::Step::opened:
        break;
    }
    return failure;
}

PortStatus& portStatus()
{
    static PortStatus status(std::cerr);
    return status;
}
