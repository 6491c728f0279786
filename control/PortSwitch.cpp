#include "PortSwitch.h"

#include "Pmc10.h"
#include "PortKinds.h"
#include "PortState.h"
#include "TextHelpers.h"

namespace {

// The clause as the layout sets it, at the start of the text.
std::string opening(const std::string& clause, TextLayout layout)
{
    return layout == TextLayout::sentences ? sentenceStart(clause) : clause;
}

// text, then clause as the layout sets it after a problem.
std::string followedBy(const std::string& text, const std::string& clause, TextLayout layout)
{
    if (clause.empty())
        return text;
    if (layout == TextLayout::sentences)
        return text + "\n" + sentenceStart(clause) + ".";
    return text + "; " + clause;
}

} // namespace

const char* const reopenPortLabel = "reopen the port";

std::string usePortLabel(const std::string& spec)
{
    return "use the port " + spec;
}

PortSwitch switchPort(Pmc10& device, const std::string& spec)
{
    const bool wasWorking = !portStateOf(device).isDown();
    const std::string specInUse = device.portSpec();
    const std::string nameInUse = device.portName();
    const std::string problem = checkPortSpec(spec);
    if (!problem.empty())
        return {PortSwitch::Step::refused, problem, {}, {}};
    if (device.openPort(spec))
        return {PortSwitch::Step::opened, {}, {}, {}};
    const std::string failure = device.portFailureReason();
    if (!wasWorking)
        return {PortSwitch::Step::notOpened, failure, {}, {}};
    if (device.openPort(specInUse))
        return {PortSwitch::Step::notOpenedOldKept, failure, nameInUse, {}};
    return {PortSwitch::Step::notOpenedOldLost, failure, nameInUse, device.portFailureReason()};
}

PortUseAndSave switchAndSavePort(Pmc10& device, const std::string& spec,
                                 const std::function<std::string(const PortSwitch&)>& told)
{
    return useAndSavePort(spec, [&] { return told(switchPort(device, spec)); });
}

std::string withOldPortFate(const std::string& problem, const PortSwitch& outcome, TextLayout layout)
{
    switch (outcome.step) {
    case PortSwitch::Step::notOpenedOldKept:
        return followedBy(problem, "the old port stays in use: " + outcome.oldName, layout);
    case PortSwitch::Step::notOpenedOldLost:
        return followedBy(problem, "the old port did not open again either: " + outcome.oldName, layout);
    case PortSwitch::Step::refused:
    case PortSwitch::Step::opened:
    case PortSwitch::Step::notOpened:
        break;
    }
    return problem;
}

std::string useAndSaveText(const PortUseAndSave& outcome, TextLayout layout)
{
    switch (outcome.step) {
    case PortUseAndSave::Step::unsavable:
    case PortUseAndSave::Step::portFails:
        return followedBy(outcome.problem, "the port was not saved", layout);
    case PortUseAndSave::Step::notSaved:
        return opening("the port works now, but it was not saved: " + outcome.problem, layout);
    case PortUseAndSave::Step::saved:
        break;
    }
    return {};
}
