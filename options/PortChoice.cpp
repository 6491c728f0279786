#include "PortChoice.h"

#include "SettingsFile.h"
#include "SettingsPaths.h"

#include <iostream>

PortChoice findPortChoice(const ProgramOptions& options, const std::string& programName)
{
    if (!options.portSpec.empty())
        return {options.portSpec, options.portSpecSource, false};
    for (const std::string& path : {userSettingsPath(), systemSettingsPath()}) {
        const Settings settings = readSettings(path);
        for (const std::string& warning : settings.warnings)
            std::cerr << programName << ": " << warning << std::endl;
        if (settings.port)
            return {settings.port->value, settings.port->place, true};
    }
    return {};
}
