#include "PortAccess.h"

#include <cerrno>
#include <ctime>

void sleepMilliseconds(int ms)
{
    if (ms <= 0)
        return;
    // An absolute deadline keeps the full interval even when a signal
    // interrupts the sleep and it has to be resumed.
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += ms / 1000;
    deadline.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}
