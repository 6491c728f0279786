#include "PortSetting.h"

#include "SettingsFile.h"
#include "UserText.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string newFileHeader = "# Settings of keysend and keypanel; see keysend(1), section FILES.\n";

std::string portLine(const std::string& spec)
{
    return std::string(portKey) + " = " + spec + "\n";
}

std::string systemError(const std::string& what, const std::string& path, int error)
{
    return "cannot " + what + " " + path + ": " + std::strerror(error);
}

// A new file gets the usual mode for the user's files; an old one keeps its own.
mode_t modeFor(const std::string& path)
{
    struct stat old {};
    if (stat(path.c_str(), &old) == 0)
        return old.st_mode & 07777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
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

std::string withPortSetting(const std::string& text, const std::string& spec)
{
    // The mark the editor put first stays first.
    std::string result = startsWithByteOrderMark(text) ? byteOrderMark : "";
    const std::size_t markSize = result.size();
    bool replaced = false;
    std::istringstream lines(text.substr(markSize));
    std::string line;
    while (std::getline(lines, line)) {
        const std::optional<SettingLine> setting = splitSettingLine(line);
        const bool isPortLine = setting && setting->value && setting->key == portKey;
        if (isPortLine && !replaced)
            result += portLine(spec);
        else if (!isPortLine)
            result += line + "\n";
        replaced = replaced || isPortLine;
    }
    if (!replaced)
        result += (result.size() == markSize ? newFileHeader : std::string()) + portLine(spec);
    return result;
}

std::string unsavablePortProblem(const std::string& spec)
{
    // A line break would make a second line of the file.
    if (spec.find_first_of("\r\n") != std::string::npos)
        return "a port name with a line break cannot be saved";
    // The file would read it back cut at the comment.
    if (withoutComment(spec) != spec)
        return "a port name with a blank before a \"#\" cannot be saved: the \"#\" would begin a comment";
    return {};
}

std::string savePortSetting(const std::string& path, const std::string& spec)
{
    const std::string unsavable = unsavablePortProblem(spec);
    if (!unsavable.empty())
        return unsavable;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code created;
    std::filesystem::create_directories(folder, created);
    if (created)
        return systemError("create the folder", folder.string(), created.value());

    // The old text, empty when there is no file yet. A file that cannot be
    // read must not be replaced by one without its lines.
    std::string text;
    int error = 0;
    if (!readWholeFile(path, text, error) && error != ENOENT)
        return systemError("read", path, error) + "; nothing was saved";
    if (!userText(text))
        return path + ": " + notTextProblem + "; nothing was saved";

    std::string temporary = path + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return systemError("write", path, errno);
    const bool written = fchmod(fd, modeFor(path)) == 0 && writeAll(fd, withPortSetting(text, spec))
        && fsync(fd) == 0;
    error = written ? 0 : errno;
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && std::rename(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    if (error == 0)
        return {};
    unlink(temporary.c_str());
    return systemError("write", path, error);
}
