#pragma once

#include <string>

// Puts text in the file at path as a whole: it goes to a temporary file in the
// same folder, reaches the disk, and is then renamed over the old file, so
// readers see the old file or the new one, never a part. A new file gets the
// usual mode for the user's files; an old one keeps its own. Returns 0, or the
// system's error number; nothing is left behind on failure.
int replaceFileWhole(const std::string& path, const std::string& text);
