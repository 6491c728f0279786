/*
 * Collects a dump by reading the MIDI input in short waits until silence, a limit, an error or a
 * cancel ends it. Each round of DumpRecording::run checks for a cancel and the total time, reads,
 * feeds the bytes to a SysexParser, tells the progress and only then judges the silence. The
 * parser holds the messages and lastSysex_ the time of the latest System Exclusive byte; together
 * they decide whether silence means a good end or a failure. A failed recording carries no
 * messages, even when some were complete.
 */
#include "DumpRecorder.h"

#include "SysexParser.h"

#include <algorithm>
#include <optional>

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// The longest wait for bytes, so that a cancel and the progress are seen.
constexpr milliseconds readSlice{100};

std::string seconds(milliseconds duration)
{
    const long long ms = duration.count();
    // Adding 1000 and cutting the first digit keeps leading zeros: 1050 ms leaves 50, becomes
    // "1050", then "050", and gives "1.050 s". Whole seconds have no decimals.
    return std::to_string(ms / 1000) + (ms % 1000 ? "." + std::to_string(ms % 1000 + 1000).substr(1) : "") + " s";
}

// One recording from start to end; the parser and the times it keeps.
class DumpRecording {
public:
    DumpRecording(MidiInput& input, Clock& clock, const RecordingLimits& limits)
        : input_(input), clock_(clock), limits_(limits), start_(clock.now())
    {
    }

    Recording run(const std::atomic<bool>& cancel, const ProgressObserver& progress)
    {
        MidiBytes bytes;
        for (;;) {
            if (cancel)
                return fail(BackupProblem::cancelled, "the backup was cancelled");
            const microseconds now = clock_.now();
            // Checked before the read, so that a stream that never pauses ends too.
            if (now - start_ >= limits_.total)
                return fail(BackupProblem::tooLong,
                            "the data from " + input_.name() + " did not end within " + seconds(limits_.total));
            // The time is up only if nothing came meanwhile: a reader held up
            // on a busy machine first takes the bytes that waited for it.
            const bool timeUp = lastSysex_ ? now - *lastSysex_ >= limits_.idle : now - start_ >= limits_.firstByte;
            const std::optional<microseconds> sysexBefore = lastSysex_;
            // The nearer of the total limit and the silence limit: with the default limits and a
            // last byte at 5 s, min(120 s, 6 s) gives 6 s.
            const microseconds deadline =
                std::min(start_ + limits_.total, lastSysex_ ? *lastSysex_ + limits_.idle : start_ + limits_.firstByte);
            // Rounded up so that the read does not return just short of the deadline: 300 µs left
            // waits 1 ms, 5 s left only 100 ms. Once the time is up, a read without waiting takes
            // what is already there.
            const auto wait = timeUp ? milliseconds{0}
                                     : std::clamp(std::chrono::ceil<milliseconds>(deadline - now), milliseconds{1},
                                                  readSlice);
            bytes.clear();
            if (!input_.read(bytes, wait))
                return fail(BackupProblem::inputFailed, input_.failure());
            std::size_t dropped = 0;
            if (!input_.overrunBytes(dropped))
                return fail(BackupProblem::inputFailed, input_.failure());
            // Must come before parsing: a gap among data bytes would only look like a shorter
            // message to the parser.
            if (dropped > 0)
                return fail(BackupProblem::overrun,
                            std::to_string(dropped) + " bytes from " + input_.name()
                                + " were lost because they were not read in time; try again with less running");
            // Taken after the read, so the wait for these bytes does not count as silence after
            // them.
            const microseconds arrived = clock_.now();
            for (const std::uint8_t byte : bytes) {
                const SysexParser::Byte kind = parser_.feed(byte);
                if (kind == SysexParser::Byte::broken)
                    return incomplete("the status byte " + hexByte(byte) + " came inside it");
                // Real-time and other bytes do not move this time, so a device that keeps sending
                // clock cannot hold a finished dump open.
                if (kind == SysexParser::Byte::sysex)
                    lastSysex_ = arrived;
                otherBytes_ = otherBytes_ || kind == SysexParser::Byte::other;
                if (parser_.sysexBytes() > limits_.maxBytes)
                    return fail(BackupProblem::tooLarge, "more than " + std::to_string(limits_.maxBytes / 1024)
                                                             + " KiB came from " + input_.name()
                                                             + ": that is not a dump of the PMC10");
            }
            if (progress)
                progress({parser_.sysexBytes(), parser_.messages().size(), arrived - lastSysex_.value_or(start_)});
            // A System Exclusive byte in the last read has moved lastSysex_, and the recording
            // goes on.
            if (timeUp && lastSysex_ == sysexBefore)
                return timedOut(now);
        }
    }

private:
    Recording fail(BackupProblem problem, const std::string& failure) const
    {
        Recording recording;
        recording.problem = problem;
        recording.failure = failure;
        recording.duration = clock_.now() - start_;
        return recording;
    }

    Recording incomplete(const std::string& why) const
    {
        return fail(BackupProblem::incomplete, "an incomplete System Exclusive message came from " + input_.name()
                                                   + " (" + std::to_string(parser_.openBytes())
                                                   + " bytes of it): " + why);
    }

    // Silence has three meanings: no System Exclusive byte ever came, a message is still open, or
    // the dump is over.
    Recording timedOut(microseconds now) const
    {
        if (!lastSysex_)
            return noData();
        return parser_.inMessage()
            ? incomplete("it has no end (F7) after " + seconds(limits_.idle) + " without a byte")
            : finished(now);
    }

    Recording noData() const
    {
        // Real-time bytes do not set otherBytes_, so an input that carries only clock is reported
        // as no data.
        if (otherBytes_)
            return fail(BackupProblem::noSysex, "no System Exclusive data from " + input_.name()
                                                    + ", only other MIDI messages: did the PMC10 start its dump?");
        return fail(BackupProblem::noData, "no data from " + input_.name()
                                               + ": check the MIDI cable (PMC10 MIDI OUT to the interface's IN) "
                                                 "and the port");
    }

    Recording finished(microseconds now) const
    {
        Recording recording;
        recording.messages = parser_.messages();
        recording.bytes = parser_.sysexBytes();
        // Includes the silence that ended the dump: with the default idle limit, a last byte 2 s
        // after the start gives at least 3 s.
        recording.duration = now - start_;
        return recording;
    }

    // These references must outlive the run; recordDump keeps the object for a single call.
    MidiInput& input_;
    Clock& clock_;
    const RecordingLimits& limits_;
    const microseconds start_;
    SysexParser parser_;
    std::optional<microseconds> lastSysex_;
    bool otherBytes_ = false;
};

} // namespace

Recording recordDump(MidiInput& input, Clock& clock, const RecordingLimits& limits, const std::atomic<bool>& cancel,
                     const ProgressObserver& progress)
{
    return DumpRecording(input, clock, limits).run(cancel, progress);
}
