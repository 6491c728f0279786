#pragma once

#include <string>
#include <vector>

// One line of the simulated port's trace: "<microseconds> 0x378 0x<byte>".
struct PortWrite {
    long long micros;
    unsigned value;
};

// The writes in the text, in order; lines that are no port write are skipped.
std::vector<PortWrite> parseTrace(const std::string& text);

std::string readWholeFile(const std::string& path);
