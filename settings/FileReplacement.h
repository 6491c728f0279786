#pragma once

#include <optional>
#include <string>

// Writes text as the whole file at path, creating its folder. The text goes
// to a temporary file in the same folder that is then renamed over the old
// one, so readers see the old file or the new one, never a part. The file
// gets mode when one is given; otherwise an old file keeps its own and a new
// one gets the usual mode for the user's files. Returns what went wrong,
// empty when written.
std::string replaceFile(const std::string& path, const std::string& text, std::optional<unsigned> mode = std::nullopt);
