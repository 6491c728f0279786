#pragma once

#include "Port.h"

#include <memory>
#include <string>
#include <vector>

// One row of the table of port kinds: a SPEC that starts with prefix belongs to
// the kind that create() makes.
struct PortKind {
    const char* prefix;
    const char* form; // the SPEC grammar, for usage texts and errors
    std::unique_ptr<Port> (*create)();
};

const std::vector<PortKind>& portKinds();

// The kind whose prefix spec starts with, or nullptr.
const PortKind* kindOf(const std::string& spec);

// The forms of every kind, e.g. "/dev/parportN, io:0xADDR".
std::string specForms();

// What is wrong with spec (the forms understood included), empty when it
// names a port of some kind. An empty spec is fine. Touches nothing.
std::string checkPortSpec(const std::string& spec);

// The port used when the user names none.
std::unique_ptr<Port> createAutomaticPort();
