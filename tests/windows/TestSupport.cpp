#include "TestSupport.h"

#include "WideText.h"

#include <atomic>
#include <windows.h>

std::wstring besideTests(const std::wstring& relative)
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    folder.erase(folder.find_last_of(L"\\/") + 1);
    return folder + relative;
}

std::string freshTemporaryFile(const std::string& stem)
{
    static std::atomic<unsigned> count{0};
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    const std::wstring path = std::wstring(folder) + widen(stem) + L"-" + std::to_wstring(GetCurrentProcessId())
        + L"-" + std::to_wstring(++count);
    DeleteFileW(path.c_str());
    return narrow(path);
}

void setVariable(const char* name, const char* value)
{
    SetEnvironmentVariableW(widen(name).c_str(), value ? widen(value).c_str() : nullptr);
}

std::string fileText(const std::string& path)
{
    const HANDLE file = CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::string text;
    char buffer[4096];
    DWORD count = 0;
    while (ReadFile(file, buffer, sizeof buffer, &count, nullptr) && count > 0)
        text.append(buffer, count);
    CloseHandle(file);
    return text;
}

std::vector<std::string> loggedCalls(const std::string& logPath)
{
    std::vector<std::string> calls;
    const std::string text = fileText(logPath);
    std::string::size_type start = 0;
    for (std::string::size_type end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = text.substr(start, end - start);
        calls.push_back(line.substr(line.find(' ') + 1));
    }
    return calls;
}
