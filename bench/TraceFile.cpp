/*
 * Reads a port trace back from text into timed writes.
 */
#include "TraceFile.h"

#include <fstream>
#include <sstream>

std::vector<PortWrite> parseTrace(const std::string& text)
{
    std::vector<PortWrite> writes;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        long long micros = 0;
        std::string address;
        std::string value;
        // The address is read only to reach the value. "1500 0x378 0x1f" gives {1500, 31}; a third
        // field that is not hexadecimal makes stoul throw.
        if (fields >> micros >> address >> value)
            writes.push_back({micros, static_cast<unsigned>(std::stoul(value, nullptr, 16))});
    }
    return writes;
}

std::string readWholeFile(const std::string& path)
{
    // A file that cannot be opened reads as empty text.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}
