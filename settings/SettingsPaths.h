#pragma once

#include <string>

// The user's settings file: $XDG_CONFIG_HOME/keysend/keysend.conf, with
// ~/.config for an unset, empty or relative XDG_CONFIG_HOME.
std::string userSettingsPath();

// The system-wide settings file, /etc/keysend.conf. The tests name another
// through testSystemSettingsVariable, which is ignored in a privileged
// (set-user-ID or capability-raising) process.
std::string systemSettingsPath();

constexpr const char* testSystemSettingsVariable = "KEYSEND_TEST_SYSTEM_CONF";
