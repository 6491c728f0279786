#pragma once

#include "DataLines.h"
#include "FoundPort.h"

#include <cstdint>
#include <string>
#include <vector>

// The port-access layer under the device core: the programs' port session (a
// run-time choice among the port kinds, or the simulated port), or the fakes of
// the unit tests. The core is the same over both.

// The data register of the first parallel port (LPT1), where the cable is.
constexpr std::uint16_t dataRegisterAddress = 0x378;

// Which port the next InitializeWinIo opens: spec as the user named it, or
// empty for the automatic choice. Returns what is wrong with spec (the forms
// that are understood included), empty when it is fine. Touches no port.
std::string choosePort(const std::string& spec);

// The port chosen last, as choosePort took it; empty for the automatic choice.
std::string chosenPort();

// Until the next choosePort, no port opens: InitializeWinIo fails and
// portAccessFailure() gives reason. For a port named in a settings file that
// is not a port, which keypanel shows in its window instead of ending.
void refusePort(const std::string& reason);

// The open port in words for the user, e.g. "/dev/parport0"; empty when no
// port is open or the open one was lost.
std::string openPortName();

// The SPEC forms understood, for usage texts: "/dev/parportN, io:0xADDR".
std::string portForms();

// From now on every port opened is the simulated one, which names the chosen
// port but leaves it alone: the dry runs of the -sim programs.
void useSimulatedPort();
// True once useSimulatedPort was called.
bool portIsSimulated();

// Opens port access. True when the data register can be written.
bool InitializeWinIo();

// Writes the low byte of value to the data register at portAddress; size is
// the transfer width in bytes (always 1 here). False when nothing was written;
// after a failure on an open port, portAccessFailure() says why.
// Async-signal-safe where the port allows it, see leaveIdleFromSignalHandler.
bool SetPortVal(std::uint16_t portAddress, std::uint32_t value, std::uint8_t size);

// Releases whatever InitializeWinIo opened. Safe to call more than once.
void ShutdownWinIo();

// Why InitializeWinIo or the last write failed, in words for the user (the
// port, the system's error and what to do about it); empty when neither did.
std::string portAccessFailure();

// The ports found on this machine. With none found, whereToLook says where
// to look.
std::vector<FoundPort> listPorts(std::string& whereToLook);

// For the handler of a signal that ends the process. Leaves the lines idle and
// returns true when that can be done inside the handler (or no port is held).
// Otherwise (a port that takes library calls to give back) returns false, and
// the port layer itself leaves the lines idle and gives the port back at its
// next write or sleep, then ends the process with signalNumber.
bool leaveIdleFromSignalHandler(int signalNumber);

// Gives the port back and ends the process when a signal was deferred (see
// leaveIdleFromSignalHandler); for loops that wait for events without writing
// or sleeping through the port layer.
void actOnDeferredSignal();

// The platform's blocking sleep: returns no earlier than ms milliseconds
// later. A deferred signal ends it early, and the process with it.
void sleepMilliseconds(int ms);
