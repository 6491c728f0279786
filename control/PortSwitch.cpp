#include "PortSwitch.h"

#include "Pmc10.h"
#include "PortAccess.h"
#include "PortState.h"

PortSwitch switchPort(Pmc10& device, const std::string& spec)
{
    const bool wasWorking = !portStateOf(device).isDown();
    const std::string specInUse = chosenPort();
    const std::string nameInUse = device.portName();
    const std::string problem = choosePort(spec);
    if (!problem.empty())
        return {PortSwitch::Step::refused, problem, {}, {}};
    if (device.reopenPort())
        return {PortSwitch::Step::opened, {}, {}, {}};
    const std::string failure = device.portFailureReason();
    if (!wasWorking)
        return {PortSwitch::Step::notOpened, failure, {}, {}};
    choosePort(specInUse);
    if (device.reopenPort())
        return {PortSwitch::Step::notOpenedOldKept, failure, nameInUse, {}};
    return {PortSwitch::Step::notOpenedOldLost, failure, nameInUse, device.portFailureReason()};
}
