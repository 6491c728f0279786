#pragma once

#include <string>

// What the key timing benchmark needs from the operating system beyond the
// project's platform layer; each system's file sits in its own folder.

// The CPU time this process has used so far, in milliseconds.
double processCpuMs();

// One plain sleep of ms milliseconds, the system's own call without any of the
// project's care for precision, and the call's name for the report.
void sleepBare(int ms);
extern const char* const bareSleepCall;

// The full name of the program called name (without any suffix the system
// adds) in the folder this program was run from.
std::string programBesideThis(const std::string& name);

// A new empty folder for this run among the system's temporary files.
std::string makeScratchDirectory();

// This process's environment, which the programs it starts inherit.
void setEnvironmentVariable(const char* name, const std::string& value);
void unsetEnvironmentVariable(const char* name);
