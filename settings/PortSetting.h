#pragma once

#include <string>

// text with its port line saying spec: the first port line is replaced and
// later ones dropped, or one is added at the end; every other line, comments
// included, stays as it was. An empty text becomes a new file.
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
