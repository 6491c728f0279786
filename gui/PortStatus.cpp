/*
 * Turns the device's port state and the results of reopening or switching into dialog texts and
 * error lines. A walk is framed by reopenIfDown before it and reportIfLost after it. The flag
 * lossReported, shared by the calls, keeps one loss from being reported twice until the port is
 * reopened or switched.
 */
#include "PortStatus.h"

#include "Pmc10.h"
#include "PortState.h"
#include "PortSwitch.h"

#include <ostream>
#include <utility>

PortStatus::PortStatus(std::string programName, std::ostream& errors, PortProblemView& view)
    : programName(std::move(programName))
    , errors(errors)
    , view(view)
{
}

std::string PortStatus::notOpenedText(const std::string& reason) const
{
    return std::string(portNotOpenedLine) + "\n" + programName + ": " + reason
        + "\n\nClicks reach nothing until the port opens: the next key, or Reopen port, tries again.";
}

void PortStatus::reportAtStart(const PortState& port)
{
    if (port.mark == PortState::Mark::noPort)
        view.showProblem(notOpenedText(port.reason));
}

void PortStatus::reopenIfDown(Pmc10& device)
{
    if (!portStateOf(device).isDown())
        return;
    if (device.reopenPort())
        view.hideProblem();
    // Cleared even if the port did not open, so a port found lost after the coming walk is
    // reported again.
    lossReported = false;
}

void PortStatus::reportIfLost(const Pmc10& device)
{
    // Two walks ending on the same lost port, with no reopening between them, give one report.
    if (!device.isPortLost() || lossReported)
        return;
    lossReported = true;
    const std::string reason = device.portFailureReason();
    errors << programName << ": " << reason << std::endl;
    view.showProblem(programName + ": " + reason
                     + "\n\nThe walk stopped there; the PMC10 may have been left on any page."
                       "\nThe next key, or Reopen port, opens the port again.");
}

void PortStatus::reopen(Pmc10& device)
{
    lossReported = false;
    if (device.reopenPort()) {
        view.hideProblem();
        return;
    }
    const std::string reason = device.portFailureReason();
    errors << programName << ": " << reason << std::endl;
    view.showProblem(notOpenedText(reason));
}

std::string PortStatus::switched(const PortSwitch& outcome)
{
    // A refused switch leaves the dialog and lossReported as they were, and writes nothing to
    // errors.
    if (outcome.step == PortSwitch::Step::refused)
        return outcome.problem;
    lossReported = false;
    // Either the new port is open or the old one is kept, so a problem still on show is out of
    // date.
    if (outcome.step == PortSwitch::Step::opened || outcome.step == PortSwitch::Step::notOpenedOldKept)
        view.hideProblem();
    if (outcome.step == PortSwitch::Step::opened)
        return {};
    const std::string failure = programName + ": " + outcome.problem;
    errors << failure << std::endl;
    // With both ports gone, errors gets two lines, one for each port's failure.
    if (outcome.step == PortSwitch::Step::notOpenedOldLost)
        errors << programName << ": " << outcome.oldFailure << std::endl;
    return withOldPortFate(failure, outcome, TextLayout::sentences);
}
