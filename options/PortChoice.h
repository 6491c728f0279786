#pragma once

#include "ProgramOptions.h"

#include <string>

// The port a run uses and where that choice came from.
struct PortChoice {
    // Empty for the automatic choice.
    std::string spec;
    // For messages: "--port", the variable's name, or "FILE:LINE" of a
    // settings file; empty for the automatic choice.
    std::string source;
    bool fromSettingsFile = false;
};

// The first that names a port: --port, KEYSEND_PORT (both already in
// options), the user's settings file, the system's; else the automatic
// choice. A file is read only when everything before it named nothing; its
// warnings go to standard error, each after "programName: ".
PortChoice findPortChoice(const ProgramOptions& options, const std::string& programName);
