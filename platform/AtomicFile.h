#pragma once

#include <optional>
#include <string>

// Writes content as the whole file at path: it goes to a temporary file in the
// same folder, is synced and renamed over the old one, so readers see the old
// file or the new one, never a part. The file gets mode when one is given (a
// secret is never readable by others, not even for a moment); otherwise a new
// file gets the usual mode for the user's files and an old one keeps its own.
// Returns "cannot write PATH: why", empty when written; on failure no
// temporary file is left behind.
std::string writeFileAtomically(const std::string& path, const std::string& content,
    std::optional<unsigned> mode = std::nullopt);

// Creates the folder that is to hold path, with its parents. Returns "cannot
// create the folder FOLDER: why", empty when it is there.
std::string createFolderFor(const std::string& path);

// Why writeFileAtomically could not create a file at path (its folder is not
// there or may not be written), empty when it could: asked before any work
// whose result would then be lost.
std::string whyCannotCreate(const std::string& path);
