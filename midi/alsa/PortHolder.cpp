#include "PortHolder.h"

#include <fstream>
#include <sstream>

namespace {

// The process that has the port's input or output open: the "Owner PID" line
// in the port's "Input N" or "Output N" section.
std::string ownerPid(std::istream& info, MidiDirection direction)
{
    const std::string section = direction == MidiDirection::input ? "Input" : "Output";
    bool inSection = false;
    std::string line;
    while (std::getline(info, line)) {
        if (!line.empty() && line[0] != ' ')
            inSection = line.compare(0, section.size(), section) == 0;
        const std::size_t label = line.find("Owner PID");
        const std::size_t colon = line.find(':');
        if (inSection && label != std::string::npos && colon != std::string::npos) {
            std::istringstream value(line.substr(colon + 1));
            std::string pid;
            value >> pid;
            return pid;
        }
    }
    return {};
}

} // namespace

std::string midiPortHolder(const std::string& procRoot, int card, int device, MidiDirection direction)
{
    std::ifstream info(procRoot + "/asound/card" + std::to_string(card) + "/midi" + std::to_string(device));
    const std::string pid = ownerPid(info, direction);
    if (pid.empty())
        return {};
    std::ifstream comm(procRoot + "/" + pid + "/comm");
    std::string program;
    std::getline(comm, program);
    return (program.empty() ? "a program" : program) + " (process " + pid + ")";
}
