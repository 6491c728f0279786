#pragma once

#include <functional>

class Pmc10;

// Runs a walk of the device in the action queue: after the walk under way,
// if any. A port that is down is opened again first, and one lost on the way
// is reported afterwards.
void queueWalk(std::function<void(Pmc10& device)> walk);

// For the main window's close box and Exit. Outside a walk: false, nothing
// done. During one: the walk ends after the stroke it is in, with the lines
// idle, the actions waiting are dropped and every window is hidden, so that
// the event loop ends with status 0 once the walk has returned.
bool endWalkAndClose();
