// A program that holds a "key" on a thread of its own while its main thread
// waits, as keysend's worker does, for the test of console events: it says
// which thread a Ctrl+C was handled on, then ends as the handler says.
#include "PreciseSleep.h"
#include "TerminationSignals.h"

#include <csignal>
#include <cstdio>
#include <thread>
#include <windows.h>

namespace {

DWORD holdingThread = 0;

extern "C" void idleAndEnd(int signalNumber)
{
    std::printf("signal %d handled on the %s thread\n", signalNumber,
                GetCurrentThreadId() == holdingThread ? "holding" : "other");
    std::fflush(stdout);
    std::raise(signalNumber);
}

} // namespace

int main()
{
    takeTerminationSignals(false);
    onTerminationSignals(idleAndEnd);
    std::thread holder([] {
        holdingThread = GetCurrentThreadId();
        takeTerminationSignals(true);
        std::printf("holding\n");
        std::fflush(stdout);
        sleepPrecisely(120000, [] { return false; });
    });
    holder.join();
    std::printf("the hold ended without a signal\n");
    return 0;
}
