#include "MidiPortName.h"

#include "SettingsFile.h"
#include "SettingsPaths.h"

#include <iostream>

std::string chosenMidiPort(const ProgramOptions& options, const std::string& programName)
{
    if (!options.midiPort.empty())
        return options.midiPort;
    for (const std::string& path : {userSettingsPath(), systemSettingsPath()}) {
        const Settings settings = readSettings(path);
        // The port's choice read these files and told their warnings, unless
        // --port or the variable named the port.
        if (!options.portSpec.empty()) {
            for (const std::string& warning : settings.warnings)
                std::cerr << programName << ": " << warning << std::endl;
        }
        if (settings.midi)
            return settings.midi->value;
    }
    return {};
}
