#include "CallLog.h"

#include <cstdio>
#include <string>
#include <windows.h>

std::wstring wideSetting(const wchar_t* variable)
{
    wchar_t value[1024];
    const DWORD length = GetEnvironmentVariableW(variable, value, 1024);
    return length > 0 && length < 1024 ? std::wstring(value, length) : std::wstring();
}

std::string setting(const wchar_t* variable)
{
    const std::wstring value = wideSetting(variable);
    return std::string(value.begin(), value.end());
}

long long microsecondsNow()
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return now.QuadPart / frequency.QuadPart * 1000000
        + now.QuadPart % frequency.QuadPart * 1000000 / frequency.QuadPart;
}

// The file is opened for each call, so that every line is there for the test
// as soon as the call returns, and a test may name another file at any time.
void logCall(const wchar_t* variable, const std::string& call)
{
    const long long microseconds = microsecondsNow();
    const std::wstring path = wideSetting(variable);
    if (path.empty())
        return;
    FILE* log = _wfopen(path.c_str(), L"ab");
    if (!log)
        return;
    std::fprintf(log, "%lld %s\n", microseconds, call.c_str());
    std::fclose(log);
}

bool failsFrom(const wchar_t* variable, const char* function, unsigned count)
{
    const std::string failure = setting(variable);
    const std::string name = std::string(function) + ":";
    const std::string::size_type at = failure.find(name);
    if (at == std::string::npos)
        return false;
    return count >= std::stoul(failure.substr(at + name.size()));
}
