#pragma once

#include "PortKinds.h"

#include <memory>
#include <vector>

// Windows' own rows of the table of port kinds: FTDI boards through D2XX, a
// parallel port at an I/O address through a port I/O driver, and GPIO, which
// is Linux's alone.
const std::vector<PortKind>& windowsPortKinds();

// The port used when the user names none: LPT1's address through the port
// I/O driver.
std::unique_ptr<Port> createWindowsAutomaticPort();
