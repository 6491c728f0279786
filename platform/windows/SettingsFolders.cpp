#include "SettingsFolders.h"

#include "WideText.h"

// %APPDATA% roams with the user; %PROGRAMDATA% holds what every user of the
// machine shares. A test may move the system's file with the variable named.
std::string userSettingsFile()
{
    return userSettingsFolderFile("keysend.conf");
}

std::string userSettingsFolderFile(const char* name)
{
    return environmentVariable("APPDATA") + "\\keysend\\" + name;
}

std::string systemSettingsFile(const char* testVariable)
{
    const std::string testPath = environmentVariable(testVariable);
    if (!testPath.empty())
        return testPath;
    return environmentVariable("PROGRAMDATA") + "\\keysend\\keysend.conf";
}
