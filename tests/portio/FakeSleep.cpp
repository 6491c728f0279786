// The sleep of the port layer on the fake clock of FakeClock.h: a sleep moves
// the clock on and returns at once, or returns early as the real one does when
// a deferred signal is about to end the process. A test may send a signal in
// the middle of a sleep, or just after one.

#include "DeferredSignal.h"
#include "FakeClock.h"
#include "Sleep.h"

long long& fakeClockMicros()
{
    static long long micros = 0;
    return micros;
}

std::function<void(int ms)>& signalDuringSleep()
{
    static std::function<void(int)> raiser;
    return raiser;
}

std::function<void(int ms)>& signalAfterSleep()
{
    static std::function<void(int)> raiser;
    return raiser;
}

void sleepMilliseconds(int ms)
{
    if (ms <= 0)
        return;
    if (signalDuringSleep())
        signalDuringSleep()(ms);
    if (!deferredSignal())
        fakeClockMicros() += ms * 1000LL;
    actOnDeferredSignal();
    if (signalAfterSleep())
        signalAfterSleep()(ms);
}
