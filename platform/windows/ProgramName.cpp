#include "ProgramName.h"

#include "WideText.h"

#include <windows.h>

namespace {

std::string pathOfProcess()
{
    std::wstring path(MAX_PATH, L'\0');
    DWORD length = 0;
    while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) == path.size())
        path.resize(path.size() * 2);
    path.resize(length);
    return narrow(path);
}

} // namespace

const char* programShortName()
{
    static const std::string name = programNameIn(pathOfProcess());
    return name.c_str();
}

// Without ".exe", so that keysend-sim.exe is known by the same name as
// keysend-sim on Linux, and its messages read the same.
std::string programNameIn(const std::string& path)
{
    const std::string::size_type slash = path.find_last_of("\\/");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string::size_type dot = name.rfind('.');
    if (dot != std::string::npos && _stricmp(name.c_str() + dot, ".exe") == 0)
        name.erase(dot);
    return name;
}
