#pragma once

#include "PortState.h"

#include <cstdint>
#include <string>
#include <vector>

// What a front end shows of the device worker: the key held now, the action
// under way and those that wait (by their labels), and the port.
struct WorkerState {
    std::int32_t heldKeyCode = 0; // 0 while no key is held
    std::string heldKeyWord;      // the word on the held key's cap, "" for none
    std::string running;          // the label of the action under way, "" for none
    std::vector<std::string> waiting;
    PortState port;
};

// Told of the changes of the worker's state, one call at a time and never an
// older state after a newer one, with a copy of the whole state. The call
// comes on the worker's thread or on the thread that posts: an observer with
// a toolkit of its own hands the state over to its own thread (e.g. FLTK's
// Fl::awake, or an asio post) and returns at once, since a key's hold is
// timed around the call.
class WorkerObserver {
public:
    virtual ~WorkerObserver() = default;
    virtual void stateChanged(const WorkerState& /*state*/) {}
    // Each word a walk sends, as the device reads it ("MENU", "5", "0XFB"),
    // on the worker's thread just before its stroke, in order: a state shows
    // only the key held, and MENU and NEXT press the same one.
    virtual void wordSent(const std::string& /*word*/) {}
    // What the device has to say (see KeyObserver), on the worker's thread.
    virtual void wayBackTold(const std::string& /*wayBack*/) {}
    virtual void warning(const std::string& /*text*/) {}
};
