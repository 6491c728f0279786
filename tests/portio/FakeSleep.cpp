// The sleep of the port layer on the fake clock of FakeClock.h: a sleep moves
// the clock on and returns at once, or returns early as the real one does when
// a deferred signal is about to end the process.

#include "DeferredSignal.h"
#include "FakeClock.h"
#include "PortAccess.h"

long long& fakeClockMicros()
{
    static long long micros = 0;
    return micros;
}

void sleepMilliseconds(int ms)
{
    if (ms > 0 && !deferredSignal())
        fakeClockMicros() += ms * 1000LL;
}
