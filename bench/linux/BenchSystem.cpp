/*
 * The Linux side of what the benchmarks ask of the system: processor time, a plain sleep, paths
 * and environment variables.
 */
#include "BenchSystem.h"

#include <climits>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <unistd.h>

double processCpuMs()
{
    timespec used{};
    // Counts the time of all the process's threads, user and system together.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) * 1000.0 + static_cast<double>(used.tv_nsec) / 1e6;
}

const char* const bareSleepCall = "clock_nanosleep";

void sleepBare(int ms)
{
    // The nanosecond part must stay below one second, so 1500 ms becomes 1 s and 500000000 ns.
    const timespec delay{ms / 1000, (ms % 1000) * 1000000L};
    clock_nanosleep(CLOCK_MONOTONIC, 0, &delay, nullptr);
}

std::string programBesideThis(const std::string& name)
{
    char path[PATH_MAX] = {};
    // readlink adds no terminating zero, so the returned length sets where the path ends.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    const std::string program(path, length > 0 ? static_cast<std::size_t>(length) : 0);
    return program.substr(0, program.rfind('/')) + "/" + name;
}

std::string makeScratchDirectory()
{
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/keytiming-XXXXXX";
    // mkdtemp writes the chosen name over the X's in place, so pattern is then the directory's
    // path. Removing it is left to the caller.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a directory like " + pattern);
    return pattern;
}

void setEnvironmentVariable(const char* name, const std::string& value)
{
    setenv(name, value.c_str(), 1);
}

void unsetEnvironmentVariable(const char* name)
{
    unsetenv(name);
}
