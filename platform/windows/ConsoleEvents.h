#pragma once

#include <windows.h>

// Windows runs a console event's handler on a thread of its own. So that the
// port is written by the thread that walks, as a signal on Linux interrupts
// that thread, the event is first offered to a thread that takes termination
// signals while it sleeps; only when none takes it soon does the event's own
// thread act on it.

// Set when a console event waits to be taken; a sleep waits on it too.
HANDLE consoleEventWaiting();

// Acts on a waiting console event on the calling thread, as the handler given
// to onTerminationSignals says; does nothing when none waits.
void takeWaitingConsoleEvent();
