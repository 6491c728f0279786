#include "AtomicFile.h"

#include "WideText.h"

#include <algorithm>
#include <atomic>
#include <windows.h>

namespace {

std::string cannotWrite(const std::string& path, DWORD error)
{
    return "cannot write " + path + ": " + windowsErrorText(error);
}

std::wstring folderOf(const std::wstring& path)
{
    const std::wstring::size_type slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash);
}

// A name no other writer of the same file uses at the same time.
std::wstring temporaryFor(const std::wstring& path)
{
    static std::atomic<unsigned> count{0};
    return path + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++count) + L".tmp";
}

bool writeAll(HANDLE file, const std::string& content)
{
    std::size_t done = 0;
    while (done < content.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size() - done, 1 << 20));
        DWORD written = 0;
        if (!WriteFile(file, content.data() + done, chunk, &written, nullptr))
            return false;
        done += written;
    }
    return true;
}

} // namespace

// Windows has no file modes: a file in the user's %APPDATA% is the user's
// alone by the folder's permissions, so mode is not needed here.
std::string writeFileAtomically(const std::string& path, const std::string& content, std::optional<unsigned>)
{
    const std::wstring target = widen(path);
    const std::wstring temporary = temporaryFor(target);
    const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return cannotWrite(path, GetLastError());
    DWORD error = writeAll(file, content) && FlushFileBuffers(file) ? 0 : GetLastError();
    if (!CloseHandle(file) && error == 0)
        error = GetLastError();
    if (error == 0
        && !MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = GetLastError();
    if (error == 0)
        return {};
    DeleteFileW(temporary.c_str());
    return cannotWrite(path, error);
}

std::string createFolderFor(const std::string& path)
{
    const std::wstring folder = folderOf(widen(path));
    if (folder == L"." || GetFileAttributesW(folder.c_str()) != INVALID_FILE_ATTRIBUTES)
        return {};
    // Parents first; "C:" and a share's "\\server\share" are there or not.
    const std::wstring::size_type slash = folder.find_last_of(L"\\/");
    if (slash != std::wstring::npos && slash > 0 && folder[slash - 1] != L':' && folder[slash - 1] != L'\\') {
        const std::string parent = createFolderFor(narrow(folder));
        if (!parent.empty())
            return parent;
    }
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return "cannot create the folder " + narrow(folder) + ": " + windowsErrorText(GetLastError());
    return {};
}

// Windows' permissions are not told by the folder's attributes: a file made
// and deleted at once in the folder shows whether one may be created there.
std::string whyCannotCreate(const std::string& path)
{
    const std::wstring probe = temporaryFor(widen(path));
    const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return cannotWrite(path, GetLastError());
    CloseHandle(file);
    return {};
}
