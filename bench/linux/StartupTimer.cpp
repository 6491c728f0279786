/*
 * Times a program from its spawn to its first port write. The child gets a FIFO as its trace file,
 * and the parent polls the other end, notes the time when data arrives, then reaps the child and
 * parses what it read. The child's own timestamp of that write gives the second figure.
 */
#include "StartupTimer.h"

#include "SimulatedTrace.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int firstWriteTimeoutMs = 5000;

double monotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

[[noreturn]] void fail(const std::string& what)
{
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// The parent's environment with the trace sent to tracePath.
std::vector<std::string> childEnvironment(const std::string& tracePath)
{
    // Simulator settings inherited from the parent are dropped, so that they cannot change the
    // child's run or clash with the trace path added below.
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
        if (std::strncmp(*variable, "PMC10_SIM_", 10) != 0)
            variables.emplace_back(*variable);
    }
    variables.push_back("PMC10_SIM_TRACE=" + tracePath);
    return variables;
}

// The pointers lead into texts, which must outlive them and stay unchanged. The closing null is
// what posix_spawn takes as the end of a list.
std::vector<char*> pointersTo(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

StartupSample timeStartup(const std::string& program, const std::string& directory)
{
    const std::string fifoPath = directory + "/startup-trace";
    // A FIFO left by an earlier run would make mkfifo fail.
    unlink(fifoPath.c_str());
    if (mkfifo(fifoPath.c_str(), 0600) != 0)
        fail("cannot make " + fifoPath);
    // Opened before the child so that its open for writing does not block.
    const int fifo = open(fifoPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fifo < 0)
        fail("cannot open " + fifoPath);

    std::vector<std::string> arguments = {program, "menu"};
    std::vector<std::string> environment = childEnvironment(fifoPath);
    std::vector<char*> argv = pointersTo(arguments);
    std::vector<char*> envp = pointersTo(environment);

    pid_t child = -1;
    const double spawnedAt = monotonicMs();
    // posix_spawn returns its error instead of setting errno, and fail() reads errno.
    errno = posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), envp.data());
    if (errno != 0)
        fail("cannot start " + program);

    pollfd ready{fifo, POLLIN, 0};
    const int polled = poll(&ready, 1, firstWriteTimeoutMs);
    // Taken before the read and the parsing, so that neither counts in the figure.
    const double firstWriteAt = monotonicMs();
    char text[256] = {};
    const ssize_t length = polled == 1 ? read(fifo, text, sizeof text - 1) : -1;
    int status = 0;
    // The FIFO stays open until the child has ended, since a write to a FIFO without a reader
    // would raise SIGPIPE in it.
    waitpid(child, &status, 0);
    close(fifo);
    unlink(fifoPath.c_str());

    // A timeout or a failed read leaves length at -1, which becomes empty text and so an error
    // below.
    const std::vector<PortWrite> writes = parseTrace(std::string(text, length > 0 ? length : 0));
    if (writes.empty() || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(program + " menu wrote no trace or failed");
    return {firstWriteAt - spawnedAt, static_cast<double>(writes.front().micros) / 1000.0};
}
