#pragma once

#include "Port.h"

#include <memory>
#include <string>
#include <vector>

// One row of the table of port kinds: a SPEC that starts with prefix belongs to
// the kind that create() makes.
struct PortKind {
    const char* prefix;
    const char* form; // the SPEC grammar, for usage texts and errors; empty for none shown
    std::unique_ptr<Port> (*create)();
};

// The kinds every platform has.
extern const PortKind ftdiKind;
extern const PortKind simulatedKind;

// An FTDI board's port, through the platform's own FTDI driver.
std::unique_ptr<Port> createFtdiPort();

// Every kind, in the order usage texts and listings show them: the platform's
// own and the common ones (each platform's file holds its table).
const std::vector<PortKind>& portKinds();

// The port used when the user names none, the platform's own.
std::unique_ptr<Port> createAutomaticPort();

// The kind whose prefix spec starts with, or nullptr.
const PortKind* kindOf(const std::string& spec);

// The forms of every kind, e.g. "/dev/parportN, io:0xADDR".
std::string specForms();

// What is wrong with spec (the forms understood included), empty when it
// names a port of some kind. An empty spec is fine. Touches nothing.
std::string checkPortSpec(const std::string& spec);

// The port, unopened, that a program opens for a well-formed spec: of the
// kind spec names, the automatic one for an empty spec, or the simulated one
// in place of every port in a simulated program.
std::unique_ptr<Port> createPort(const std::string& spec, bool simulated);

// The ports found on this machine, and the simulated one; a simulated program
// finds none. Where to look is set when no port of this machine was found.
std::vector<FoundPort> listPorts(bool simulated, std::string& whereToLook);
