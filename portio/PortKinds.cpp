#include "PortKinds.h"

#include "FtdiSpec.h"
#include "SimulatedPort.h"

namespace {

std::unique_ptr<Port> createSimulatedPort()
{
    return std::make_unique<SimulatedPort>();
}

} // namespace

const PortKind ftdiKind = {ftdispec::prefix, ftdispec::form, createFtdiPort};
// Shown by the listing, not among the forms of the usage texts.
const PortKind simulatedKind = {SimulatedPort::spec, "", createSimulatedPort};

const PortKind* kindOf(const std::string& spec)
{
    for (const PortKind& kind : portKinds()) {
        if (spec.compare(0, std::string::traits_type::length(kind.prefix), kind.prefix) == 0)
            return &kind;
    }
    return nullptr;
}

std::string specForms()
{
    std::string forms;
    for (const PortKind& kind : portKinds()) {
        if (*kind.form)
            forms += (forms.empty() ? "" : ", ") + std::string(kind.form);
    }
    return forms;
}

std::string checkPortSpec(const std::string& spec)
{
    if (spec.empty())
        return {};
    const PortKind* kind = kindOf(spec);
    if (!kind)
        return "unknown port \"" + spec + "\"; a port is one of: " + specForms();
    return kind->create()->checkSpec(spec);
}

std::unique_ptr<Port> createPort(const std::string& spec, bool simulated)
{
    if (simulated)
        return createSimulatedPort();
    return spec.empty() ? createAutomaticPort() : kindOf(spec)->create();
}

std::vector<FoundPort> listPorts(bool simulated, std::string& whereToLook)
{
    if (simulated) {
        whereToLook = SimulatedPort::onlySimulatedHint;
        return {};
    }
    std::vector<FoundPort> found;
    std::string hints;
    bool machineHasPorts = false;
    for (const PortKind& kind : portKinds()) {
        const std::unique_ptr<Port> lister = kind.create();
        const std::vector<FoundPort> ofKind = lister->list();
        found.insert(found.end(), ofKind.begin(), ofKind.end());
        // A kind with nowhere to look, the simulated one, is always there.
        const std::string hint = lister->whereToLook();
        machineHasPorts = machineHasPorts || (!ofKind.empty() && !hint.empty());
        if (ofKind.empty() && !hint.empty())
            hints += (hints.empty() ? "" : "\n") + hint;
    }
    // Where to look only matters when nothing at all was found.
    whereToLook = machineHasPorts ? std::string() : hints;
    return found;
}
