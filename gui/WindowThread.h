#pragma once

#include <functional>

// Once, before the first window is shown: lets other threads wake the event
// loop (the toolkit's lock, which the window's thread then holds).
void allowWakeUps();

// Hands task to the window's thread from any thread, through the toolkit's
// wake-up; the event loop runs the tasks in the order they came. False when
// the toolkit's queue was full and the task was dropped.
bool onWindowThread(std::function<void()> task);
