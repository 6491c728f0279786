/*
 * Checks, reads and writes .syx files. A read goes from readSyxFile through checkSyxFile, which
 * puts the name before a problem, to checkSyx, which splits the bytes into messages. One bad byte
 * refuses the whole content, so a caller gets either every message or a problem and none. A write
 * joins the messages and hands them to writeFileAtomically.
 */
#include "SyxFile.h"

#include "AtomicFile.h"
#include "SysexParser.h"
#include "WholeFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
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

// Stricter than SysexParser: real-time bytes are refused too, inside a message or between two. For
// F0 01 F7 F0 02 the problem is "byte 5: the file ends inside the message that starts at byte 3".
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
            // The end of the range is exclusive, so the + 1 takes in the F7: start 0 and offset 4
            // copy five bytes.
            content.messages.emplace_back(bytes.begin() + static_cast<long>(start),
                                          bytes.begin() + static_cast<long>(offset) + 1);
            inMessage = false;
        } else if (byte >= 0x80) {
            return {{}, at(offset, hexByte(byte) + " inside the message that starts at byte " + std::to_string(start))};
        }
    }
    if (inMessage)
        return {{}, at(bytes.size(), "the file ends inside the message that starts at byte " + std::to_string(start))};
    // Only empty input gets here without a message, as other bytes have either formed one or been
    // refused.
    if (content.messages.empty())
        return {{}, "it holds no System Exclusive message"};
    return content;
}

SyxContent checkSyxFile(const std::string& name, const MidiBytes& bytes)
{
    SyxContent content = checkSyx(bytes);
    // An empty problem means good content, so it must stay empty.
    if (!content.problem.empty())
        content.problem = name + ": " + content.problem;
    return content;
}

// A folder or a device is refused before it is opened: opening a FIFO would
// wait for a writer. Read errors end in a refusal too, not an exception.
SyxContent readSyxFile(const std::string& path)
{
    const std::string cannotRead = "cannot read " + path + ": ";
    std::error_code error;
    const std::filesystem::file_type type = std::filesystem::status(std::filesystem::u8path(path), error).type();
    if (type == std::filesystem::file_type::directory)
        return {{}, cannotRead + std::strerror(EISDIR)};
    // When the status itself fails, the read is still tried and supplies the reason.
    if (!error && type != std::filesystem::file_type::regular)
        return {{}, cannotRead + "not a regular file"};
    std::string text;
    int readError = 0;
    if (!readWholeFile(path, text, readError))
        return {{}, cannotRead + std::strerror(readError)};
    return checkSyxFile(path, MidiBytes(text.begin(), text.end()));
}

BackupTarget checkBackupTarget(const std::string& path, bool replace)
{
    std::error_code unused;
    // A folder cannot be replaced by a file, with --force or without.
    const std::filesystem::path named = std::filesystem::u8path(path);
    if (std::filesystem::is_directory(named, unused))
        return {BackupTarget::Problem::cannotWrite, "cannot write " + path + ": " + std::strerror(EISDIR)};
    // Looks at a link itself, not at its target, so a link that points nowhere counts as existing.
    // So does a path whose status cannot be had.
    const bool exists = std::filesystem::symlink_status(named, unused).type() != std::filesystem::file_type::not_found;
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
