#include "SettingsFolders.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace {

std::string homeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && *home)
        return home;
    const passwd* user = getpwuid(getuid());
    return user && user->pw_dir ? user->pw_dir : "";
}

// The XDG base directory rules: only an absolute path counts.
std::string userConfigFolder()
{
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (configHome && configHome[0] == '/')
        return configHome;
    return homeFolder() + "/.config";
}

} // namespace

std::string userSettingsFile()
{
    return userSettingsFolderFile("keysend.conf");
}

std::string userSettingsFolderFile(const char* name)
{
    return userConfigFolder() + "/keysend/" + name;
}

std::string systemSettingsFile(const char* testVariable)
{
    const char* testPath = secure_getenv(testVariable);
    return testPath && *testPath ? testPath : "/etc/keysend.conf";
}
