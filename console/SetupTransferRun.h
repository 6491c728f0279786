#pragma once

#include "CommandLine.h"
#include "MidiPorts.h"
#include "ProgramOptions.h"

class RunDevice;

// keysend --backup FILE: the PMC10's setup recorded through the MIDI input
// into FILE, the keys pressed through the worker of run. Returns the exit status.
int runSetupBackup(const ProgramOptions& options, const CommandLine& commandLine, MidiPorts& ports, RunDevice& run);

// keysend --restore FILE: the file checked whole, shown and confirmed, then
// sent paced to the MIDI output; no key is pressed. Returns the exit status.
int runSetupRestore(const ProgramOptions& options, const CommandLine& commandLine, MidiPorts& ports);
