#include "SettingsPaths.h"

#include "SettingsFolders.h"

std::string userSettingsPath()
{
    return userSettingsFile();
}

std::string systemSettingsPath()
{
    return systemSettingsFile(testSystemSettingsVariable);
}
