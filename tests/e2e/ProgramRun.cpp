#include "ProgramRun.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

// A run that takes longer than this has hung.
constexpr auto runDeadline = std::chrono::seconds(60);

void redirect(const std::string& path, int flags, int targetFd)
{
    const int fd = open(path.c_str(), flags, 0600);
    if (fd < 0 || dup2(fd, targetFd) < 0)
        _exit(126);
    close(fd);
}

} // namespace

ScratchDirectory::ScratchDirectory()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "keysend-e2e-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a scratch directory");
    root = pattern;
}

ScratchDirectory::~ScratchDirectory()
{
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

std::string ScratchDirectory::path(const std::string& name) const
{
    return root + "/" + name;
}

std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

RunningProgram::RunningProgram(const ProgramRequest& request)
{
    char pattern[] = "/tmp/keysend-run-XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("cannot make a directory for the run");
    const std::string directory = pattern;
    outputPath = directory + "/stdout";
    errorPath = directory + "/stderr";
    if (request.input) {
        inputPath = directory + "/stdin";
        std::ofstream(inputPath, std::ios::binary) << *request.input;
    }

    std::vector<std::string> argv = {request.program};
    argv.insert(argv.end(), request.arguments.begin(), request.arguments.end());

    pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        if (request.input)
            redirect(inputPath, O_RDONLY, STDIN_FILENO);
        else
            close(STDIN_FILENO);
        redirect(outputPath, O_WRONLY | O_CREAT | O_TRUNC, STDOUT_FILENO);
        redirect(errorPath, O_WRONLY | O_CREAT | O_TRUNC, STDERR_FILENO);
        unsetenv("PMC10_SIM_TRACE");
        unsetenv("PMC10_SIM_FAIL");
        unsetenv("KEYSEND_PORT");
        // Never the user's or the system's settings: empty places of the run's own.
        setenv("XDG_CONFIG_HOME", (directory + "/config").c_str(), 1);
        setenv("KEYSEND_TEST_SYSTEM_CONF", (directory + "/system.conf").c_str(), 1);
        for (const auto& [name, value] : request.environment)
            setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> args;
        for (std::string& arg : argv)
            args.push_back(arg.data());
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
}

RunningProgram::~RunningProgram()
{
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(outputPath).parent_path(), ignored);
}

void RunningProgram::signal(int signalNumber) const
{
    kill(pid, signalNumber);
}

ProgramResult RunningProgram::finish()
{
    ProgramResult result;
    const auto deadline = std::chrono::steady_clock::now() + runDeadline;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    pid = -1;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.output = readFile(outputPath);
    result.errors = readFile(errorPath);
    return result;
}

ProgramResult runProgram(const ProgramRequest& request)
{
    RunningProgram running(request);
    return running.finish();
}
