#include "SettingsPaths.h"

#include "SettingsFolders.h"

std::string userSettingsPath()
{
    return userConfigFolder() + "/keysend/keysend.conf";
}

std::string systemSettingsPath()
{
    return systemSettingsFile(testSystemSettingsVariable);
}
