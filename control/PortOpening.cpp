#include "PortOpening.h"

#include "PortKinds.h"

PortOpener portOpener(bool simulated)
{
    return [simulated](const std::string& spec) { return openHeld(createPort(spec, simulated), spec); };
}

OpenedPort openRequested(const PortRequest& request, const PortOpener& opener)
{
    if (!request.refusal.empty())
        return {nullptr, false, request.spec, request.refusal};
    return opener(request.spec);
}
