#pragma once

#include "PortOpening.h"
#include "ProgramOptions.h"

#include <optional>
#include <string>

// What a malformed port name in a settings file does: a usage error; for a
// program that shows the port's state itself, no port until another is chosen;
// for a run that opens no port, a mention on standard error.
enum class SettingsPortProblem { isUsageError, leavesNoPort, isMentioned };

// The program's name as its messages start with it: the path it was run by,
// without the folders.
std::string programBaseName(const std::string& path);

// Whether the program, by the name it was started under, is the simulated one
// of its front end ("keysend-sim"): it opens the simulated port in place of
// every port chosen.
bool isSimulatedProgram(const std::string& programName);

// What the simulated programs say of a port they saved: opening the simulated
// port proved nothing about it.
constexpr const char* simulatedSaveNote = "saved without a check (the simulated programs open no port)";

// Carries out what the options ask for before a program's own work: --help,
// --version, --list-ports, --save-port, usage errors, and choosing the port.
// Returns the exit status when the program is done, or nothing when it goes on
// with the words, the port it opens in port. printHelp prints the program's
// whole --help text.
std::optional<int> runOptions(const ProgramOptions& options, const std::string& programName,
                              void (*printHelp)(const std::string& programName), PortRequest& port,
                              SettingsPortProblem settingsPortProblem = SettingsPortProblem::isUsageError);

// Shows a port's notice while it opens (see portOpener) on standard error.
void printPortNotice(const std::string& text);

// The options part of --help; takesWords for a program whose options come
// before words.
void printOptionsHelp(const std::string& programName, bool takesWords);
