/*
 * Turns the text of a simulated port's trace back into a list of port writes.
 */
#include "SimulatedTrace.h"

#include <sstream>

std::vector<PortWrite> parseTrace(const std::string& text)
{
    std::vector<PortWrite> writes;
    // Without any newline rfind gives npos, and npos + 1 wraps to 0, so nothing is parsed.
    std::istringstream lines(text.substr(0, text.rfind('\n') + 1));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        PortWrite write{};
        fields >> write.micros >> std::hex >> write.address >> write.value;
        if (fields)
            writes.push_back(write);
    }
    return writes;
}
