#include "PortState.h"

#include "Pmc10.h"

const char* PortState::markText() const
{
    switch (mark) {
    case Mark::noPort:
        return "NO PORT";
    case Mark::portLost:
        return "PORT LOST";
    case Mark::working:
        break;
    }
    return nullptr;
}

PortState portStateOf(const Pmc10& device)
{
    PortState state;
    if (!device.isPortReady())
        state.mark = PortState::Mark::noPort;
    else if (device.isPortLost())
        state.mark = PortState::Mark::portLost;
    else
        state.mark = PortState::Mark::working;
    state.name = device.portName();
    state.reason = device.portFailureReason();
    return state;
}

void reportPortAtStart(const std::string& programName, const Pmc10& device, std::ostream& output,
                       std::ostream& errors)
{
    if (device.isPortReady()) {
        output << "WinIo initialization ok." << std::endl;
        return;
    }
    output << portNotOpenedLine << std::endl;
    errors << programName << ": " << device.portFailureReason() << std::endl;
}
