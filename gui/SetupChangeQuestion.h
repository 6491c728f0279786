#pragma once

#include "Vocabulary.h"

// The user's answer to the question asked before a change of the PMC10's
// stored setup.
enum class SetupChangeAnswer {
    backUpFirst,
    carryOut,
    cancel,
};

// Asks in a modal window what the change does, with three answers: Back Up
// First…, the change's action and Cancel. Cancel is the default (Return) and
// what Escape and the close box give. The window runs an event loop of its
// own, which serves the worker's state too.
SetupChangeAnswer askSetupChange(const vocabulary::SetupChange& change);
