#pragma once

#include "Port.h"

#include <memory>
#include <string>

// A port as a program opens it: the port object, whether it opened, and the
// SPEC it was opened for. With no port object, refusal says why none was made.
struct OpenedPort {
    std::unique_ptr<Port> port;
    bool opened = false;
    std::string spec;
    std::string refusal;
};

// Opens port for spec. From before the opening until closeHeld, the port is
// the one the termination signals leave idle; one port is held at a time.
OpenedPort openHeld(std::unique_ptr<Port> port, const std::string& spec);

// Ends the hold on port and closes it. A signal that came meanwhile ends the
// process now.
void closeHeld(Port& port);

// Gives the held port up, for a process about to end by a signal outside its
// handler once it has walked back.
void closeHeldPort();

// For the handler of a signal that ends the process. Leaves the lines idle and
// returns true when that can be done inside the handler (or no port is held).
// Otherwise (a port that takes library calls to give back) returns false; the
// port is then left idle and given back at the holder's next write or sleep,
// and the process ends with signalNumber.
bool leaveIdleFromSignalHandler(int signalNumber);
