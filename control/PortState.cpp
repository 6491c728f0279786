#include "PortState.h"

#include "OptionActions.h"
#include "Pmc10.h"

#include <iostream>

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

void reportPortAtStart(const std::string& programName, const Pmc10& device)
{
    if (device.isPortReady()) {
        std::cout << "WinIo initialization ok." << std::endl;
        return;
    }
    std::cout << portNotOpenedLine << std::endl;
    std::cerr << programName << ": " << device.portFailureReason() << std::endl;
}
