#pragma once

#include <ostream>
#include <string>

// The device's port as every front end shows it: the mark of a port that
// cannot be used (NO PORT, PORT LOST) with its reason, or the name of the one
// that works.
struct PortState {
    enum class Mark { working, noPort, portLost };

    Mark mark = Mark::noPort;
    std::string name;   // the port in words while it works
    std::string reason; // why it does not, for the user

    // "NO PORT", "PORT LOST", or nullptr while the port works.
    const char* markText() const;
    bool isDown() const { return mark != Mark::working; }
};

class Pmc10;

// The line that starts every report of a port that did not open.
constexpr const char* portNotOpenedLine = "Error during initialization of WinIo.";

// The port state of the device as it is now.
PortState portStateOf(const Pmc10& device);

// The status line a program that serves the port prints once it has tried to
// open it, on output, with the reason on errors when it failed.
void reportPortAtStart(const std::string& programName, const Pmc10& device, std::ostream& output,
                       std::ostream& errors);
