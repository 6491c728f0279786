#include "MidiPortUse.h"

#include "ExitCode.h"
#include "MidiPortChoice.h"
#include "PortSetting.h"
#include "SettingsFile.h"
#include "SettingsPaths.h"

#include <iostream>

int reportMidiFailure(const MidiFailure& failure, const std::string& programName)
{
    std::cerr << programName << ": " << failure.message << std::endl;
    switch (failure.problem) {
    case MidiProblem::badName:
        return exitUsage;
    case MidiProblem::busy:
        return exitMidiBusy;
    case MidiProblem::noPermission:
        return exitMidiPermission;
    case MidiProblem::none:
    case MidiProblem::noInterface:
    case MidiProblem::noSuchPort:
    case MidiProblem::choiceNeeded:
    case MidiProblem::failed:
        break;
    }
    return exitNoMidiPort;
}

int listMidiPorts(MidiPorts& ports)
{
    const std::vector<MidiPortEntry> found = ports.list();
    if (found.empty())
        std::cerr << "no MIDI port found: connect a MIDI interface (a USB one shows up at once)" << std::endl;
    if (!found.empty())
        std::cout << midiPortLines(found) << std::endl;
    return exitDone;
}

int saveMidiPort(MidiPorts& ports, const std::string& name, const std::string& programName)
{
    const std::string unsavable = unsavablePortProblem(name);
    if (!unsavable.empty()) {
        std::cerr << programName << ": --save-midi: " << unsavable << " (see " << programName << " --help)"
                  << std::endl;
        return exitUsage;
    }
    const OpenedMidi<MidiInput> opened = ports.openInput(name);
    if (!opened.port) {
        const int status = reportMidiFailure(opened.failure, programName);
        std::cerr << programName << ": the MIDI port was not saved" << std::endl;
        return status;
    }
    const std::string path = userSettingsPath();
    const std::string problem = saveSetting(path, midiKey, name);
    if (!problem.empty()) {
        std::cerr << programName << ": " << problem << std::endl;
        return exitNoMidiPort;
    }
    std::cout << "saved MIDI port " << name << " in " << path << std::endl;
    return exitDone;
}
