#pragma once

#include "Pmc10.h"

#include <string>

// The port a run opens: the SPEC chosen, empty for the automatic choice, or
// why none may open (a malformed port in a settings file, for a program that
// shows its port's state); and whether the program is a simulated one.
struct PortRequest {
    std::string spec;
    std::string refusal;
    bool simulated = false;
};

// How a program opens its ports: through the table of port kinds or, in a
// simulated program, the simulated port in place of every one. notice shows
// what a port tells while it opens (that another program holds it).
PortOpener portOpener(bool simulated, PortNotice notice);

// The device's first port: the one request names or, when it is refused,
// none, with the reason.
OpenedPort openRequested(const PortRequest& request, const PortOpener& opener);
