/*
 * Sends messages one by one, waiting between them, and stops at the first failure or cancel. The
 * result then still counts what was sent.
 */
#include "PacedSender.h"

RestoreResult sendPaced(MidiOutput& output, Clock& clock, const std::vector<MidiBytes>& messages,
                        const RestorePacing& pacing, const std::atomic<bool>& cancel,
                        const ProgressObserver& progress)
{
    RestoreResult result;
    const std::chrono::microseconds start = clock.now();
    const auto cancelled = [&] {
        if (!cancel)
            return false;
        result.cancelled = true;
        result.failure = "the restore was cancelled after " + std::to_string(result.messagesSent) + " of "
            + std::to_string(messages.size()) + " messages";
        return true;
    };
    for (const MidiBytes& message : messages) {
        // The loop stops at the first failure, so messagesSent is also the index of the current
        // message, and one less that of the previous.
        if (result.messagesSent > 0) {
            if (cancelled())
                break;
            // With the default pacing, 100 bytes wait 32 ms + 150 ms = 182 ms.
            const auto wireTime = pacing.byteTime * static_cast<long long>(messages[result.messagesSent - 1].size());
            clock.sleepFor(wireTime + pacing.gap);
        }
        // Sees a cancel set during the sleep.
        if (cancelled())
            break;
        if (!output.writeAndDrain(message)) {
            result.failure = output.failure();
            break;
        }
        ++result.messagesSent;
        result.bytesSent += message.size();
        if (progress)
            progress({result.bytesSent, result.messagesSent, {}});
    }
    result.duration = clock.now() - start;
    return result;
}
