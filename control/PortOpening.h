#pragma once

#include "OptionActions.h"
#include "Pmc10.h"

// How a program opens its ports: through the table of port kinds or, in a
// simulated program, the simulated port in place of every one.
PortOpener portOpener(bool simulated);

// The device's first port: the one request names or, when it is refused,
// none, with the reason.
OpenedPort openRequested(const PortRequest& request, const PortOpener& opener);
