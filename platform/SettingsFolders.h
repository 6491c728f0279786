#pragma once

#include <string>

// Where settings live on this system: the user's settings file of the
// programs, in the folder of the user's settings of all programs (on Linux
// $XDG_CONFIG_HOME, else ~/.config), and the system's settings file of the
// programs, which a test may move with the variable named (read only where the
// process is not privileged). Each is named as the system names its files.
std::string userSettingsFile();
// Another file of the programs for the user alone, named name, in the folder
// of the user's settings file (keyweb's access token).
std::string userSettingsFolderFile(const char* name);
std::string systemSettingsFile(const char* testVariable);
