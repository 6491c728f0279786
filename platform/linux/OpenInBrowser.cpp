#include "OpenInBrowser.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

const char* const opener = "xdg-open";

// How the opener ended, when it did not succeed.
std::string endedBadly(int status)
{
    if (WIFEXITED(status))
        return std::string(opener) + " ended with status " + std::to_string(WEXITSTATUS(status));
    return std::string(opener) + " was ended by signal " + std::to_string(WTERMSIG(status));
}

} // namespace

std::string openInBrowser(const std::string& address)
{
    // The browser it may start keeps nothing of this program: not standard
    // output, which carries the page's address to whoever reads it, nor the
    // listening sockets or the port, which must be free once this program
    // ends. Its own process group keeps it from a Ctrl+C meant for this one,
    // and it starts with no signal blocked or ignored.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&files, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    std::string program = opener;
    std::string target = address;
    char* const arguments[] = {program.data(), target.data(), nullptr};
    pid_t child = 0;
    const int error = posix_spawnp(&child, opener, &files, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    if (error == ENOENT)
        return std::string(opener) + " is not installed (it comes with the package xdg-utils)";
    if (error != 0)
        return std::string("cannot run ") + opener + ": " + std::strerror(error);

    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return std::string("cannot wait for ") + opener + ": " + std::strerror(errno);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? std::string() : endedBadly(status);
}
