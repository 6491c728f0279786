#include "WholeFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

bool readWholeFile(const std::string& path, std::string& text, int& error)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    char buffer[4096];
    error = 0;
    while (error == 0) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count > 0)
            text.append(buffer, static_cast<std::size_t>(count));
        else if (count == 0)
            break;
        else if (errno != EINTR)
            error = errno;
    }
    close(fd);
    return error == 0;
}
