#include "SignalSafeOutput.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

SignalSafeOutput::~SignalSafeOutput()
{
    close();
}

std::string SignalSafeOutput::openFile(const std::string& path)
{
    close();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return std::strerror(errno);
    handle_ = fd;
    owned_ = true;
    return {};
}

void SignalSafeOutput::useStandardError()
{
    close();
    handle_ = STDERR_FILENO;
}

void SignalSafeOutput::close()
{
    if (owned_)
        ::close(static_cast<int>(handle_));
    handle_ = closed;
    owned_ = false;
}

bool SignalSafeOutput::write(const char* text, std::size_t size)
{
    if (handle_ == closed)
        return false;
    return ::write(static_cast<int>(handle_), text, size) == static_cast<ssize_t>(size);
}
