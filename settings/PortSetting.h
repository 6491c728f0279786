#pragma once

#include <functional>
#include <string>

// text with its line of key saying value: the first such line is replaced and
// later ones dropped, or one is added at the end; every other line, comments
// included, stays as it was. An empty text becomes a new file.
std::string withSetting(const std::string& text, const std::string& key, const std::string& value);
// The same for the port line.
std::string withPortSetting(const std::string& text, const std::string& spec);

// Why spec cannot stand as the port line of a settings file, empty when it
// can: asked before the port is tried, so that nothing is opened for a name
// that could not be saved anyway.
std::string unsavablePortProblem(const std::string& spec);

// Writes spec as the port of the settings file at path, creating its folder.
// The new text goes to a temporary file in the same folder that is then
// renamed over the old one, so readers see the old file or the new one, never
// a part. Returns what went wrong, empty when saved.
std::string savePortSetting(const std::string& path, const std::string& spec);
// The same for any key of the file, e.g. midiKey.
std::string saveSetting(const std::string& path, const std::string& key, const std::string& value);

// What "use and save" came to: the port saved in path, or the step that
// stopped it with its problem.
struct PortUseAndSave {
    enum class Step { saved, unsavable, portFails, notSaved };
    Step step;
    std::string problem;
    std::string path; // the user's settings file
};

// Refuses a name that could not be saved before anything is opened; then
// usePort proves the port (returning what went wrong, empty when it works);
// then spec is saved in the user's settings file. Every front end's "use and
// save" goes this way and only words the outcome.
PortUseAndSave useAndSavePort(const std::string& spec, const std::function<std::string()>& usePort);
