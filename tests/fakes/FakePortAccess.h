#pragma once

#include <string>
#include <vector>

// The port-access layer of the unit tests: port writes and sleeps are logged
// as events instead of reaching a port or a clock, so tests see every write and
// every wait without sleeping.
namespace fakeport {

// "w ff" for a one-byte write of 0xFF to the data register, "s 15" for a
// 15 ms sleep; a write to any other address or size says so.
std::vector<std::string>& events();
void clearEvents();

// How many times InitializeWinIo ran, and what it will answer next.
int initialisations();
void setInitialisationResult(bool succeeds, const std::string& failure = "");

// From now on the port spec, once chosen, does not open, for failure; the
// others open as setInitialisationResult says. An open port is named by its
// spec, "fake" for the automatic choice.
void setMissingPort(const std::string& spec, const std::string& failure);

// Lets count more writes succeed, then fails every write (logged as "x ff")
// until the next initialisation; -1 for never.
void failWritesAfter(int count);

} // namespace fakeport

// Reads events as key strokes: each complete stroke (six writes and two waits
// of 15 ms) becomes its code in hex, a lone sleep becomes "pause <ms>", and
// anything else is shown as "?<event>" so that a check fails on it.
std::string strokes(const std::vector<std::string>& events);
