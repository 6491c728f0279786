#include "PreciseSleep.h"

#include "ConsoleEvents.h"
#include "TerminationSignals.h"

#include <windows.h>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace {

LONGLONG counterNow()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

LONGLONG countsPerSecond()
{
    static const LONGLONG frequency = [] {
        LARGE_INTEGER value;
        QueryPerformanceFrequency(&value);
        return value.QuadPart;
    }();
    return frequency;
}

// Windows' timer tick is 15.6 ms unless a program asks for more. A
// high-resolution waitable timer (Windows 10 1803 and later) ends within about
// half a millisecond; an older Windows gets the 1 ms tick while a sleep lasts.
class WaitableTimer {
public:
    WaitableTimer()
        : handle_(CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS))
        , highResolution_(handle_ != nullptr)
    {
        if (!handle_)
            handle_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    }
    ~WaitableTimer() { CloseHandle(handle_); }
    WaitableTimer(const WaitableTimer&) = delete;
    WaitableTimer& operator=(const WaitableTimer&) = delete;

    HANDLE handle() const { return handle_; }
    bool highResolution() const { return highResolution_; }

    // Due after counts of the performance counter, rounded up to the timer's
    // 100 ns units; a negative due time is relative.
    void start(LONGLONG counts)
    {
        LARGE_INTEGER due;
        due.QuadPart = -((counts * 10000000 + countsPerSecond() - 1) / countsPerSecond());
        SetWaitableTimer(handle_, &due, 0, nullptr, nullptr, FALSE);
    }

private:
    HANDLE handle_;
    bool highResolution_;
};

class FineTick {
public:
    explicit FineTick(bool needed) : needed_(needed) { if (needed_) timeBeginPeriod(1); }
    ~FineTick() { if (needed_) timeEndPeriod(1); }
    FineTick(const FineTick&) = delete;
    FineTick& operator=(const FineTick&) = delete;

private:
    bool needed_;
};

} // namespace

// The timer wakes the sleep a little before its deadline, as it may be late by
// up to its resolution; the last stretch is checked against the performance
// counter until it has passed, so a sleep is never shorter than ms.
void sleepPrecisely(int ms, bool (*cutShort)())
{
    if (ms <= 0)
        return;
    const LONGLONG deadline = counterNow() + (ms * countsPerSecond() + 999) / 1000;
    thread_local WaitableTimer timer;
    const FineTick fineTick(!timer.highResolution());
    const LONGLONG lastStretch = countsPerSecond() / (timer.highResolution() ? 1000 : 500);
    // Only a thread that takes termination signals wakes for a console event.
    const HANDLE wakers[] = {timer.handle(), consoleEventWaiting()};
    const DWORD wakerCount = takesTerminationSignals() ? 2 : 1;
    for (;;) {
        takeWaitingConsoleEvent();
        if (cutShort())
            return;
        const LONGLONG left = deadline - counterNow();
        if (left <= 0)
            return;
        if (left > lastStretch) {
            timer.start(left - lastStretch);
            WaitForMultipleObjects(wakerCount, wakers, FALSE, INFINITE);
        } else {
            SwitchToThread();
        }
    }
}
