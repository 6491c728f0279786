#include "SyxFile.h"

#include "AtomicFile.h"
#include "SysexParser.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::string at(std::size_t offset, const std::string& what)
{
    return "byte " + std::to_string(offset) + ": " + what;
}

} // namespace

std::size_t totalBytes(const std::vector<MidiBytes>& messages)
{
    std::size_t bytes = 0;
    for (const MidiBytes& message : messages)
        bytes += message.size();
    return bytes;
}

SyxContent checkSyx(const MidiBytes& bytes)
{
    SyxContent content;
    std::size_t start = 0;
    bool inMessage = false;
    for (std::size_t offset = 0; offset < bytes.size(); ++offset) {
        const std::uint8_t byte = bytes[offset];
        if (!inMessage && byte != sysexStart)
            return {{}, at(offset, hexByte(byte) + " where a System Exclusive message (0xF0) should start")};
        if (!inMessage) {
            inMessage = true;
            start = offset;
        } else if (byte == sysexEnd) {
            content.messages.emplace_back(bytes.begin() + static_cast<long>(start),
                                          bytes.begin() + static_cast<long>(offset) + 1);
            inMessage = false;
        } else if (byte >= 0x80) {
            return {{}, at(offset, hexByte(byte) + " inside the message that starts at byte " + std::to_string(start))};
        }
    }
    if (inMessage)
        return {{}, at(bytes.size(), "the file ends inside the message that starts at byte " + std::to_string(start))};
    if (content.messages.empty())
        return {{}, "it holds no System Exclusive message"};
    return content;
}

SyxContent checkSyxFile(const std::string& name, const MidiBytes& bytes)
{
    SyxContent content = checkSyx(bytes);
    if (!content.problem.empty())
        content.problem = name + ": " + content.problem;
    return content;
}

SyxContent readSyxFile(const std::string& path)
{
    // A folder reads as an error the stream throws, and a FIFO waits for a
    // writer that may never come: only a plain file is opened.
    std::error_code unknown;
    const std::filesystem::file_type type = std::filesystem::status(path, unknown).type();
    if (type == std::filesystem::file_type::directory)
        return {{}, "cannot read " + path + ": it is a folder, not a file"};
    if (type != std::filesystem::file_type::regular && type != std::filesystem::file_type::not_found && !unknown)
        return {{}, "cannot read " + path + ": it is not a plain file"};
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {{}, "cannot read " + path + ": " + std::strerror(errno)};
    const MidiBytes bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad())
        return {{}, "cannot read " + path + ": " + std::strerror(errno)};
    return checkSyxFile(path, bytes);
}

BackupTarget checkBackupTarget(const std::string& path, bool replace)
{
    std::error_code unused;
    const bool exists = std::filesystem::symlink_status(path, unused).type() != std::filesystem::file_type::not_found;
    if (exists && !replace)
        return {BackupTarget::Problem::exists, path + " exists already"};
    const std::string problem = whyCannotCreate(path);
    if (!problem.empty())
        return {BackupTarget::Problem::cannotWrite, problem};
    return {};
}

std::string writeSyxFile(const std::string& path, const std::vector<MidiBytes>& messages)
{
    std::string content;
    for (const MidiBytes& message : messages)
        content.append(message.begin(), message.end());
    return writeFileAtomically(path, content);
}
