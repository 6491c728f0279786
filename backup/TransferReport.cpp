/*
 * Builds the lines and the file name a user sees for a backup or restore. Progress and end lines
 * share counts and seconds, so that the same figures read alike in both. Nothing is printed or
 * stored here; callers get plain strings.
 */
#include "TransferReport.h"

#include <cstdio>

namespace {

std::string seconds(std::chrono::microseconds duration)
{
    char text[32];
    // Rounded to a tenth: 1449000 µs gives "1.4 s".
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(duration.count()) / 1e6);
    return text;
}

std::string counts(std::size_t messages, std::size_t bytes)
{
    return std::to_string(messages) + (messages == 1 ? " message, " : " messages, ") + std::to_string(bytes)
        + " bytes";
}

} // namespace

std::string progressText(const TransferProgress& progress, bool recording)
{
    // The time since the last byte is shown only for a recording; sendPaced leaves it at zero.
    return counts(progress.messages, progress.bytes)
        + (recording ? ", " + seconds(progress.sinceLastByte) + " since the last byte" : " sent");
}

std::string backedUpLine(const Recording& recording, const std::string& port)
{
    return "backed up " + counts(recording.messages.size(), recording.bytes) + " in " + seconds(recording.duration)
        + " from " + port;
}

std::string backupRefusal(const std::string& problem)
{
    return problem + "; nothing was pressed";
}

std::string backupFailureLine(const std::string& problem, const std::string& file)
{
    return problem + "; " + file + " was not written";
}

std::string walkBackFailureLine(const std::string& failure)
{
    return "the way back from the dump failed: " + failure + "; the PMC10 may have been left on the dump page";
}

std::string restoreQuestion(std::size_t messages, std::size_t bytes, const std::string& source,
                            const std::string& port)
{
    return "send " + counts(messages, bytes) + " from " + source + " to " + port + ", over the PMC10's setup?";
}

std::string restoreRefusal(const std::string& problem)
{
    return problem + "; nothing was sent";
}

std::string restoreEndLine(const RestoreResult& result, std::size_t totalMessages, const std::string& source,
                           const std::string& port)
{
    // Must come before the test of failure: sendPaced fills failure for a cancel too, with the
    // count already in it, and the next branch would add the count again.
    if (result.cancelled)
        return result.failure;
    if (!result.failure.empty())
        return result.failure + "; " + std::to_string(result.messagesSent) + " of " + std::to_string(totalMessages)
            + " messages were sent";
    return "restored " + counts(result.messagesSent, result.bytesSent) + " in " + seconds(result.duration) + " from "
        + source + " to " + port;
}

std::string backupFileName(std::time_t ended)
{
    char text[64];
    const std::tm* local = std::localtime(&ended);
    // A time that cannot be converted, or a text that does not fit, still gives a usable name,
    // just without date and time.
    if (!local || std::strftime(text, sizeof text, "pmc10-setup-%Y%m%d-%H%M%S.syx", local) == 0)
        return "pmc10-setup.syx";
    return text;
}
