#include "PreciseSleep.h"

#include <cerrno>
#include <ctime>
#include <sys/prctl.h>

namespace {

constexpr long long nanosecondsPerSecond = 1000000000LL;
constexpr long long nanosecondsPerMillisecond = 1000000LL;

// The kernel may end a sleep up to the thread's timer slack late (50 µs by
// default) so that it can batch wake-ups; a held key should end on time.
// Zero would mean "back to the default", so the smallest slack is 1 ns.
constexpr unsigned long smallestTimerSlackNs = 1;

// An idle CPU sleeps the deeper the longer it expects to stay idle, and the
// deeper it sleeps the longer it takes to wake (a virtual CPU may even have
// been handed back to its host). So a sleep first wakes this much before its
// deadline and sleeps the last stretch from a shallow state, which ends almost
// on time. The price is one more wake-up per sleep.
constexpr long long lastStretchNs = 300000;

timespec later(timespec time, long long nanoseconds)
{
    const long long total = time.tv_nsec + nanoseconds;
    time.tv_sec += static_cast<time_t>(total / nanosecondsPerSecond);
    time.tv_nsec = static_cast<long>(total % nanosecondsPerSecond);
    return time;
}

// An absolute deadline keeps the full interval when a signal interrupts the
// sleep and it has to be resumed.
void sleepUntil(const timespec& deadline, bool (*cutShort)())
{
    while (!cutShort() && clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

} // namespace

void sleepPrecisely(int ms, bool (*cutShort)())
{
    if (ms <= 0)
        return;
    // The slack belongs to the thread, so each thread that sleeps sets it once.
    thread_local const bool slackLowered = prctl(PR_SET_TIMERSLACK, smallestTimerSlackNs, 0, 0, 0) == 0;
    static_cast<void>(slackLowered);

    // Counted from now, just after the port write that starts the interval,
    // so the interval is never shorter than ms.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long duration = ms * nanosecondsPerMillisecond;
    if (duration > lastStretchNs)
        sleepUntil(later(now, duration - lastStretchNs), cutShort);
    sleepUntil(later(now, duration), cutShort);
}
