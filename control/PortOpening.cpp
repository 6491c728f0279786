#include "PortOpening.h"

#include "PortKinds.h"

#include <memory>
#include <utility>

PortOpener portOpener(bool simulated, PortNotice notice)
{
    return [simulated, notice = std::move(notice)](const std::string& spec) {
        std::unique_ptr<Port> port = createPort(spec, simulated);
        port->tellNoticesTo(notice);
        return openHeld(std::move(port), spec);
    };
}

OpenedPort openRequested(const PortRequest& request, const PortOpener& opener)
{
    if (!request.refusal.empty())
        return {nullptr, false, request.spec, request.refusal};
    return opener(request.spec);
}
