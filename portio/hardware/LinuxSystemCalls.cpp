#include "LinuxSystemCalls.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

// Port I/O instructions exist only on x86; elsewhere the direct-I/O fallback
// simply reports that it is not available.
#if defined(__i386__) || defined(__x86_64__)
#include <sys/io.h>
#define KEYSEND_HAVE_PORT_IO 1
#endif

int LinuxSystemCalls::openFile(const char* path, int flags)
{
    return ::open(path, flags);
}

int LinuxSystemCalls::closeFile(int fd)
{
    return ::close(fd);
}

int LinuxSystemCalls::flock(int fd, int operation)
{
    return ::flock(fd, operation);
}

int LinuxSystemCalls::ioctl(int fd, unsigned long request, void* argument)
{
    return ::ioctl(fd, request, argument);
}

#ifdef KEYSEND_HAVE_PORT_IO
int LinuxSystemCalls::ioperm(unsigned long firstPort, unsigned long count, int enable)
{
    return ::ioperm(firstPort, count, enable);
}

void LinuxSystemCalls::outb(std::uint8_t value, std::uint16_t port)
{
    ::outb(value, port);
}

bool LinuxSystemCalls::processorHasIoPorts() const
{
    return true;
}
#else
int LinuxSystemCalls::ioperm(unsigned long, unsigned long, int)
{
    errno = ENOSYS;
    return -1;
}

void LinuxSystemCalls::outb(std::uint8_t, std::uint16_t)
{
}

bool LinuxSystemCalls::processorHasIoPorts() const
{
    return false;
}
#endif

std::optional<std::string> LinuxSystemCalls::readTextFile(const std::string& path)
{
    std::ifstream file(path);
    if (!file)
        return std::nullopt;
    std::ostringstream contents;
    contents << file.rdbuf();
    if (file.bad())
        return std::nullopt;
    return contents.str();
}

std::optional<std::vector<std::string>> LinuxSystemCalls::listDirectory(const std::string& path)
{
    DIR* directory = ::opendir(path.c_str());
    if (!directory)
        return std::nullopt;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(directory);
    return names;
}

namespace {

SystemCalls* replacement = nullptr;

} // namespace

// Never destroyed: the open port is given up while the process exits, after
// the destructors of other statics may have run.
SystemCalls& systemCalls()
{
    static LinuxSystemCalls* const linuxCalls = new LinuxSystemCalls;
    return replacement ? *replacement : *linuxCalls;
}

void replaceSystemCalls(SystemCalls* calls)
{
    replacement = calls;
}
