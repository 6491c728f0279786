#include "BenchSystem.h"

#include "WideText.h"

#include <cstdlib>
#include <stdexcept>
#include <windows.h>

namespace {

double hundredsOfNsToMs(const FILETIME& time)
{
    const unsigned long long units = (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return static_cast<double>(units) / 1e4;
}

} // namespace

// Windows counts it in whole scheduler ticks, so a figure is only good
// summed over many strokes.
double processCpuMs()
{
    FILETIME created, ended, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user))
        return 0;
    return hundredsOfNsToMs(kernel) + hundredsOfNsToMs(user);
}

const char* const bareSleepCall = "Sleep";

void sleepBare(int ms)
{
    Sleep(static_cast<DWORD>(ms));
}

std::string programBesideThis(const std::string& name)
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::string program = narrow(path);
    return program.substr(0, program.find_last_of("\\/")) + "\\" + name + ".exe";
}

std::string makeScratchDirectory()
{
    wchar_t temporary[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temporary);
    const std::string directory = narrow(temporary) + "keytiming-" + std::to_string(GetCurrentProcessId());
    if (!CreateDirectoryW(widen(directory).c_str(), nullptr))
        throw std::runtime_error("cannot make the directory " + directory + ": " + windowsErrorText(GetLastError()));
    return directory;
}

// Through the C runtime, which keeps its own copy of the environment for
// getenv and passes changes on to Windows' own.
void setEnvironmentVariable(const char* name, const std::string& value)
{
    _putenv_s(name, value.c_str());
}

void unsetEnvironmentVariable(const char* name)
{
    _putenv_s(name, "");
}
