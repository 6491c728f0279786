#include "PortSelection.h"

#include "PortKinds.h"

std::string PortSelection::choose(const std::string& spec)
{
    std::string problem = checkPortSpec(spec);
    if (problem.empty()) {
        chosen = spec;
        reason.clear();
    }
    return problem;
}

void PortSelection::refuse(const std::string& newReason)
{
    reason = newReason;
}
