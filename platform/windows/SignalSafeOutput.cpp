#include "SignalSafeOutput.h"

#include "WideText.h"

#include <windows.h>

namespace {

HANDLE handleOf(std::intptr_t value)
{
    return reinterpret_cast<HANDLE>(value);
}

} // namespace

SignalSafeOutput::~SignalSafeOutput()
{
    close();
}

// Others may read the file while it is written, as a trace is followed.
std::string SignalSafeOutput::openFile(const std::string& path)
{
    close();
    const HANDLE file = CreateFileW(widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return windowsErrorText(GetLastError());
    handle_ = reinterpret_cast<std::intptr_t>(file);
    owned_ = true;
    return {};
}

void SignalSafeOutput::useStandardError()
{
    close();
    handle_ = reinterpret_cast<std::intptr_t>(GetStdHandle(STD_ERROR_HANDLE));
}

void SignalSafeOutput::close()
{
    if (owned_)
        CloseHandle(handleOf(handle_));
    handle_ = closed;
    owned_ = false;
}

bool SignalSafeOutput::write(const char* text, std::size_t size)
{
    if (handle_ == closed)
        return false;
    DWORD written = 0;
    return WriteFile(handleOf(handle_), text, static_cast<DWORD>(size), &written, nullptr) && written == size;
}
