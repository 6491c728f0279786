#include "WholeFile.h"

#include "WideText.h"

#include <cerrno>
#include <cstdio>
#include <windows.h>

// The C runtime's _wfopen takes the name in UTF-16 and reports errno values,
// as the callers explain them on Linux too. A folder opens there; Linux says
// EISDIR when it is read.
bool readWholeFile(const std::string& path, std::string& text, int& error)
{
    const std::wstring name = widen(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = EISDIR;
        return false;
    }
    FILE* const file = _wfopen(name.c_str(), L"rb");
    if (!file) {
        error = errno;
        return false;
    }
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, count);
    error = std::ferror(file) ? EIO : 0;
    std::fclose(file);
    return error == 0;
}
