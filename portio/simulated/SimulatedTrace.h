#pragma once

#include <string>
#include <vector>

// Reads back what the simulated port writes: one line per port write,
// "<microseconds since initialisation> 0x378 0x<byte>". For the end-to-end
// tests and the timing benchmark; the programs never read a trace.
struct PortWrite {
    long long micros;
    unsigned address;
    unsigned value;
};

// The writes in the text, in order. A trace read while the program runs may
// end in a line still being written: only complete lines count, and lines
// that are no port write are skipped.
std::vector<PortWrite> parseTrace(const std::string& text);
