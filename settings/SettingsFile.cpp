/*
 * Reads settings text into a port and a MIDI value, each with the place it came from. readSettings
 * loads the file and hands its contents to parseSettings, which takes each line apart with
 * splitSettingLine and turns what it cannot use into a warning, so one bad line does not cost the
 * others. An absent file gives empty settings without a warning.
 */
#include "SettingsFile.h"

#include "UserText.h"
#include "WholeFile.h"

#include <cerrno>
#include <cstring>
#include <sstream>
#include <utility>

namespace {

// The \r is among them because getline leaves it at the end of a line that ends in \r\n.
const char* const blanks = " \t\r";

} // namespace

std::string trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    // The last search cannot fail, since a character that is no blank was just found.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::optional<SettingLine> splitSettingLine(const std::string& line)
{
    const std::string text = trimmed(withoutComment(line));
    if (text.empty())
        return std::nullopt;
    // Only the first "=" splits the line, so "port = a=b" gives the key port and the value a=b.
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos)
        return SettingLine{text, std::nullopt};
    return SettingLine{trimmed(text.substr(0, equals)), trimmed(text.substr(equals + 1))};
}

Settings parseSettings(const std::string& contents, const std::string& path)
{
    const std::optional<std::string> text = userText(contents);
    if (!text)
        return {std::nullopt, std::nullopt, {path + ": " + notTextProblem + "; it is ignored"}};
    Settings settings;
    std::istringstream lines(*text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::optional<SettingLine> setting = splitSettingLine(line);
        if (!setting)
            continue;
        const std::string place = path + ":" + std::to_string(number);
        // The missing value is tested first because later branches dereference it. An empty value
        // only warns and leaves an earlier one standing: "port = a" followed by "port =" keeps a.
        if (!setting->value)
            settings.warnings.push_back(place + ": not a setting of the form key = value; it is ignored");
        else if (setting->key != portKey && setting->key != midiKey)
            settings.warnings.push_back(place + ": unknown setting \"" + quotedWord(setting->key) + "\"; it is ignored");
        else if (setting->value->empty())
            settings.warnings.push_back(place + ": \"" + setting->key + "\" has no value; it is ignored");
        else
            (setting->key == portKey ? settings.port : settings.midi) = SettingValue{*setting->value, place};
    }
    settings.warnings = listedProblems(std::move(settings.warnings), path);
    return settings;
}

Settings readSettings(const std::string& path)
{
    std::string text;
    int error = 0;
    if (readWholeFile(path, text, error))
        return parseSettings(text, path);
    // A file or folder that is not there holds no settings.
    if (error == ENOENT || error == ENOTDIR)
        return {};
    return {std::nullopt, std::nullopt, {"cannot read " + path + ": " + std::strerror(error) + "; it is ignored"}};
}
