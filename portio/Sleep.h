#pragma once

// The platform's blocking sleep: returns no earlier than ms milliseconds
// later. A deferred signal ends it early, and the process with it.
void sleepMilliseconds(int ms);
