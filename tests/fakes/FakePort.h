#pragma once

#include "Pmc10.h"

#include <string>
#include <vector>

// The port layer of the unit tests: a port kind whose writes, and the sleeps,
// are logged as events instead of reaching a port or a clock, so tests see
// every write and every wait without sleeping. The table of kinds is this
// one kind.
namespace fakeport {

// "w ff" for a write of 0xFF, "x ff" for one that failed, "s 15" for a 15 ms
// sleep, "shutdown" for a port given up.
std::vector<std::string>& events();
void clearEvents();

// The fake port opened for spec, as a program opens its ports, and the way
// to open it again.
OpenedPort open(const std::string& spec = "");
PortOpener opener();
// A device on the fake port.
std::unique_ptr<Pmc10> device();

// How many times a fake port was opened, and what the next opening answers.
int initialisations();
void setInitialisationResult(bool succeeds, const std::string& failure = "");

// From now on the port spec, once chosen, does not open, for failure; the
// others open as setInitialisationResult says. An open port is named by its
// spec, "fake" for the automatic choice.
void setMissingPort(const std::string& spec, const std::string& failure);

// Lets count more writes succeed, then fails every write (logged as "x ff")
// until the next opening; -1 for never.
void failWritesAfter(int count);

} // namespace fakeport

// Reads events as key strokes: each complete stroke (six writes and two waits
// of 15 ms) becomes its code in hex, a lone sleep becomes "pause <ms>", and
// anything else is shown as "?<event>" so that a check fails on it.
std::string strokes(const std::vector<std::string>& events);
