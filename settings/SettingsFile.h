#pragma once

#include <optional>
#include <string>
#include <vector>

// A value of a settings file and where it stands, "FILE:LINE", for messages.
struct SettingValue {
    std::string value;
    std::string place;
};

// What a settings file says: lines of "key = value", blank lines and "#"
// comments (see withoutComment). The keys are "port" and "midi"; a later line
// overrides an earlier one.
struct Settings {
    std::optional<SettingValue> port;
    std::optional<SettingValue> midi;
    // Lines that were not understood, and a file that could not be read,
    // each as "FILE:LINE: what" or "cannot read FILE: why"; the rest is used.
    std::vector<std::string> warnings;
};

// The key that names the port.
constexpr const char* portKey = "port";
// The key that names the MIDI port of a backup or restore.
constexpr const char* midiKey = "midi";

// text without the blanks at its ends, as keys and values are read.
std::string trimmed(const std::string& text);

// Reads the file at path; a file that is not there says nothing.
Settings readSettings(const std::string& path);

// The same for the contents already read; path only names it in places and
// warnings. A file that is not text gives one warning and no settings.
Settings parseSettings(const std::string& contents, const std::string& path);

// The key of a "key = value" line, or nothing for a blank line or a comment.
// A line without "=" gives its whole trimmed text as key and no value.
struct SettingLine {
    std::string key;
    std::optional<std::string> value;
};
std::optional<SettingLine> splitSettingLine(const std::string& line);
