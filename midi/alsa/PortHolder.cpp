#include "PortHolder.h"

#include <fstream>
#include <sstream>

namespace {

// The process that has the port's input or output open: the "Owner PID" line
// in the "Input N" or "Output N" section of its subdevice N, or of any.
std::string ownerPid(std::istream& info, int subdevice, MidiDirection direction)
{
    const std::string section = std::string(direction == MidiDirection::input ? "Input" : "Output")
        + (subdevice >= 0 ? " " + std::to_string(subdevice) : "");
    bool inSection = false;
    std::string line;
    while (std::getline(info, line)) {
        if (!line.empty() && line[0] != ' ')
            inSection = line.compare(0, section.size(), section) == 0
                && (subdevice < 0 || line.size() == section.size());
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

std::string midiPortHolder(const std::string& procRoot, const MidiPortEntry& port, MidiDirection direction)
{
    std::ifstream info(procRoot + "/asound/card" + std::to_string(port.card) + "/midi" + std::to_string(port.device));
    const std::string pid = ownerPid(info, port.subdevice, direction);
    if (pid.empty())
        return {};
    std::ifstream comm(procRoot + "/" + pid + "/comm");
    std::string program;
    std::getline(comm, program);
    return (program.empty() ? "a program" : program) + " (process " + pid + ")";
}
