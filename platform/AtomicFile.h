#pragma once

#include <string>

// Writes content as the whole file at path: it goes to a temporary file in the
// same folder, is synced and renamed over the old one, so readers see the old
// file or the new one, never a part. A new file gets the usual mode for the
// user's files; an old one keeps its own. Returns "cannot write PATH: why",
// empty when written; on failure no temporary file is left behind.
std::string writeFileAtomically(const std::string& path, const std::string& content);

// Why writeFileAtomically could not create a file at path (its folder is not
// there or may not be written), empty when it could: asked before any work
// whose result would then be lost.
std::string whyCannotCreate(const std::string& path);
