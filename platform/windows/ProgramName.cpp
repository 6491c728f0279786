#include "ProgramName.h"

#include "WideText.h"

#include <string>
#include <windows.h>

namespace {

// The file the process runs, without its folders and without ".exe", so that
// keysend-sim.exe is known by the same name as keysend-sim on Linux.
std::string shortNameOfProcess()
{
    std::wstring path(MAX_PATH, L'\0');
    DWORD length = 0;
    while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) == path.size())
        path.resize(path.size() * 2);
    path.resize(length);
    const std::wstring::size_type slash = path.find_last_of(L"\\/");
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const std::wstring::size_type dot = name.rfind(L'.');
    if (dot != std::wstring::npos && _wcsicmp(name.c_str() + dot, L".exe") == 0)
        name.erase(dot);
    return narrow(name);
}

} // namespace

const char* programShortName()
{
    static const std::string name = shortNameOfProcess();
    return name.c_str();
}
