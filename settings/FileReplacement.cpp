/*
 * Replaces a file by writing a temporary neighbour and renaming it over the path. The order
 * matters: the mode is set, the text written and fsync done before the rename, so that the name
 * does not come to stand for a half-written file. A failed attempt removes its temporary file and
 * returns the first error met.
 */
#include "FileReplacement.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string systemError(const std::string& what, const std::string& path, int error)
{
    return "cannot " + what + " " + path + ": " + std::strerror(error);
}

mode_t keptMode(const std::string& path)
{
    struct stat old {};
    if (stat(path.c_str(), &old) == 0)
        return old.st_mode & 07777;
    // umask can be read only by setting it, so the old mask is put back at once. With a mask of
    // 022 a new file gets 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        // write may take fewer bytes than asked, so each round goes on from done; a call
        // interrupted by a signal is repeated.
        const ssize_t count = write(fd, text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        done += static_cast<std::size_t>(count);
    }
    return true;
}

} // namespace

std::string replaceFile(const std::string& path, const std::string& text, std::optional<unsigned> mode)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code created;
    std::filesystem::create_directories(folder, created);
    if (created)
        return systemError("create the folder", folder.string(), created.value());

    std::string temporary = path + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return systemError("write", path, errno);
    // mkostemp creates the file for its owner alone (0600), so the wanted mode must be set
    // explicitly.
    const mode_t fileMode = mode ? static_cast<mode_t>(*mode) : keptMode(path);
    const bool written = fchmod(fd, fileMode) == 0 && writeAll(fd, text) && fsync(fd) == 0;
    int error = written ? 0 : errno;
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && std::rename(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    if (error == 0)
        return {};
    unlink(temporary.c_str());
    return systemError("write", path, error);
}
