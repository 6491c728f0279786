/*
 * Turns a list of timed port writes into overshoots against the nominal key delay and return
 * pause. One reading expects six writes to a stroke, the other only the changes seen on the lines.
 * Both append to the caller's StrokeTimes and add to its totals, so several runs can be gathered
 * in one.
 */
#include "StrokeTimes.h"

#include "DataLines.h"
#include "Pmc10.h"

namespace {

constexpr std::size_t writesPerStroke = 6;
constexpr std::size_t codeWrite = 1;
constexpr std::size_t holdEnd = 2;
constexpr std::size_t restEnd = 5;
// Gaps between strokes are microseconds unless the sequence pauses on purpose.
constexpr double pauseThresholdMs = Pmc10::returnPause / 2.0;

double millisecondsBetween(const PortWrite& from, const PortWrite& to)
{
    return static_cast<double>(to.micros - from.micros) / 1000.0;
}

// Reads six writes from the pointer on, so the caller must have checked the length. The code's own
// value is not tested.
bool isStroke(const PortWrite* stroke)
{
    for (std::size_t i = 0; i < writesPerStroke; ++i) {
        if (i != codeWrite && stroke[i].value != idleByte)
            return false;
    }
    return true;
}

} // namespace

bool measureStrokes(const std::vector<PortWrite>& writes, StrokeTimes& times)
{
    // Checked first, so that every group of six below lies inside the vector.
    if (writes.empty() || writes.size() % writesPerStroke != 0)
        return false;
    const double keyDelay = Pmc10::defaultKeyDelay;
    for (std::size_t start = 0; start < writes.size(); start += writesPerStroke) {
        const PortWrite* stroke = &writes[start];
        // A false from here leaves the strokes before this one already added to times.
        if (!isStroke(stroke))
            return false;
        times.holds.push_back(millisecondsBetween(stroke[codeWrite], stroke[holdEnd]) - keyDelay);
        times.rests.push_back(millisecondsBetween(stroke[holdEnd], stroke[restEnd]) - keyDelay);
        times.idealMs += 2 * keyDelay;
        ++times.strokes;
        if (start > 0) {
            // The gap runs from the last write of the stroke before to this one's first. Only a
            // gap over half the return pause counts as a pause; a shorter one adds to totalMs but
            // not to idealMs.
            const double gap = millisecondsBetween(writes[start - 1], stroke[0]);
            if (gap > pauseThresholdMs) {
                times.pauses.push_back(gap - Pmc10::returnPause);
                times.idealMs += Pmc10::returnPause;
            }
        }
    }
    times.totalMs += millisecondsBetween(writes.front(), writes.back());
    return true;
}

bool measureLineStrokes(const std::vector<PortWrite>& lines, long long endMicros, StrokeTimes& times)
{
    std::vector<PortWrite> changes;
    // Starting from idle drops a leading idle write as no change.
    unsigned shown = idleByte;
    for (const PortWrite& write : lines) {
        if (write.value != shown)
            changes.push_back(write);
        shown = write.value;
    }
    // Each stroke leaves two changes, so an odd count means that a code was never released.
    if (changes.empty() || changes.size() % 2 != 0)
        return false;
    const double keyDelay = Pmc10::defaultKeyDelay;
    for (std::size_t start = 0; start < changes.size(); start += 2) {
        const PortWrite& code = changes[start];
        const PortWrite& idle = changes[start + 1];
        if (code.value == idleByte || idle.value != idleByte)
            return false;
        times.holds.push_back(millisecondsBetween(code, idle) - keyDelay);
        // The next code ends this rest; after the last stroke endMicros stands in for it.
        const PortWrite restEnd = start + 2 < changes.size() ? changes[start + 2] : PortWrite{endMicros, 0, 0};
        double rest = millisecondsBetween(idle, restEnd) - keyDelay;
        times.idealMs += 2 * keyDelay;
        // A deliberate pause cannot be told from the rest before it here, as no write parts them.
        // With a key delay of 15 ms, an idle time of 15.2 ms plus the pause gives 0.2, filed under
        // pauses and not under rests.
        if (rest > pauseThresholdMs) {
            rest -= Pmc10::returnPause;
            times.pauses.push_back(rest);
            times.idealMs += Pmc10::returnPause;
        } else {
            times.rests.push_back(rest);
        }
        ++times.strokes;
    }
    times.totalMs += static_cast<double>(endMicros - changes.front().micros) / 1000.0;
    return true;
}

void addStrokeTimes(StrokeTimes& total, const StrokeTimes& more)
{
    // Pointers to members let one loop append the three lists.
    for (auto intervals : {&StrokeTimes::holds, &StrokeTimes::rests, &StrokeTimes::pauses})
        (total.*intervals).insert((total.*intervals).end(), (more.*intervals).begin(), (more.*intervals).end());
    total.strokes += more.strokes;
    total.totalMs += more.totalMs;
    total.idealMs += more.idealMs;
}
