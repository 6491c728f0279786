/*
 * Times a program from its creation to the first line in its trace file. The parent starts it with
 * the trace variable set, then reads the file again and again until a whole line is there, the
 * child has ended or the time limit has passed. Once the child is gone, the line is parsed for the
 * child's own timestamp.
 */
#include "StartupTimer.h"

#include "MonotonicClock.h"
#include "SimulatedTrace.h"
#include "WholeFile.h"
#include "WideText.h"

#include <cwchar>
#include <stdexcept>
#include <vector>
#include <windows.h>

namespace {

constexpr long long firstWriteTimeoutNs = 5000LL * 1000000LL;

// The parent's environment with the trace sent to tracePath, as the block
// CreateProcessW takes.
std::wstring childEnvironment(const std::string& tracePath)
{
    // The block is a run of zero-terminated strings closed by one more zero. Each entry brings its
    // own, and the wstring's terminator serves as the last.
    std::wstring block;
    wchar_t* const strings = GetEnvironmentStringsW();
    // An empty string marks the end of the system's block.
    for (const wchar_t* variable = strings; *variable; variable += wcslen(variable) + 1) {
        if (wcsncmp(variable, L"PMC10_SIM_", 10) != 0)
            block.append(variable).push_back(L'\0');
    }
    FreeEnvironmentStringsW(strings);
    block.append(L"PMC10_SIM_TRACE=" + widen(tracePath)).push_back(L'\0');
    return block;
}

// The trace's first whole line, or nothing yet.
std::string firstLineOf(const std::string& path)
{
    std::string text;
    int error = 0;
    if (!readWholeFile(path, text, error))
        return {};
    // Text without a line end may be a write caught halfway, so it counts as nothing yet.
    const std::size_t end = text.find('\n');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

} // namespace

// Windows has no FIFO to wait on: the parent watches the trace file, yielding
// the processor between looks, which adds a look's time to the figure.
StartupSample timeStartup(const std::string& program, const std::string& directory)
{
    const std::string tracePath = directory + "\\startup-trace";
    // A trace left by an earlier run would otherwise be taken for this child's first write.
    DeleteFileW(widen(tracePath).c_str());
    std::wstring environment = childEnvironment(tracePath);
    // The quotes keep a path with spaces together as one argument. CreateProcessW may write to the
    // command line, hence the mutable string.
    std::wstring commandLine = L"\"" + widen(program) + L"\" menu";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};

    const long long spawnedAt = monotonicNanoseconds();
    if (!CreateProcessW(widen(program).c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                        environment.data(), nullptr, &startup, &child))
        throw std::runtime_error("cannot start " + program + ": " + windowsErrorText(GetLastError()));
    CloseHandle(child.hThread);

    std::string line;
    long long firstWriteAt = 0;
    for (;;) {
        // Asked before the file is read: a child that had already ended can write no more, so the
        // read that follows sees all it wrote and the loop can stop without missing a line.
        const bool ended = WaitForSingleObject(child.hProcess, 0) == WAIT_OBJECT_0;
        line = firstLineOf(tracePath);
        // Taken after the look at the file, so the time of the look that finds the line is
        // included.
        firstWriteAt = monotonicNanoseconds();
        if (!line.empty() || ended || firstWriteAt - spawnedAt > firstWriteTimeoutNs)
            break;
        SwitchToThread();
    }
    WaitForSingleObject(child.hProcess, INFINITE);
    // Starts as a failure, so that an exit code that cannot be fetched is not taken for success.
    DWORD status = 1;
    GetExitCodeProcess(child.hProcess, &status);
    CloseHandle(child.hProcess);
    DeleteFileW(widen(tracePath).c_str());

    const std::vector<PortWrite> writes = parseTrace(line);
    if (writes.empty() || status != 0)
        throw std::runtime_error(program + " menu wrote no trace or failed");
    return {static_cast<double>(firstWriteAt - spawnedAt) / 1e6, static_cast<double>(writes.front().micros) / 1000.0};
}
