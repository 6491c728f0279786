#pragma once

// What the programs' texts say of the system they run on: its ports, their
// drivers and where the settings files are. Each system's file holds its own.
namespace systemtext {

// The usage lines after "Without it: $KEYSEND_PORT, else the port in": the
// settings files and the automatic choice, indented to the option texts.
extern const char* const portDefaults;
// The automatic choice as the listing names it.
extern const char* const automaticPort;
// A SPEC for the examples in messages.
extern const char* const examplePort;
// The help's lines on how the port is reached and where to read more.
extern const char* const portAccess[5];
// What ends a program that runs until it is told to stop, and how it leaves
// the lines, as the help's last line goes on after "; " (broken to its width).
extern const char* const stopFromOutside;

} // namespace systemtext
