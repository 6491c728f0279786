#pragma once

// Ctrl+C, SIGTERM or SIGHUP in the middle of a key stroke would leave the key
// pressed on the PMC10, since the port keeps its last byte. After this call
// those signals write the idle value to the port first, then end the process
// as the signal would have.
void leavePortIdleOnInterrupt();
