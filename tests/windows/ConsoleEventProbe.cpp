// A program that holds a "key" on a thread of its own while its main thread
// waits, as keysend's worker does, for the test of console events. It says
// which thread a Ctrl+C was handled on, then ends from the handler as a port
// written there does, or with "defer" after the hold was cut short, as one
// given back outside the handler does.
#include "PreciseSleep.h"
#include "TerminationSignals.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>
#include <windows.h>

namespace {

DWORD holdingThread = 0;
std::atomic<int> deferred{0};

void say(const char* text, int signalNumber)
{
    std::printf("signal %d %s on the %s thread\n", signalNumber, text,
                GetCurrentThreadId() == holdingThread ? "holding" : "other");
    std::fflush(stdout);
}

extern "C" void idleAndEnd(int signalNumber)
{
    say("handled", signalNumber);
    std::raise(signalNumber);
}

extern "C" void defer(int signalNumber)
{
    say("deferred", signalNumber);
    deferred = signalNumber;
}

} // namespace

int main(int argc, char** argv)
{
    const bool deferring = argc > 1 && std::strcmp(argv[1], "defer") == 0;
    takeTerminationSignals(false);
    onTerminationSignals(deferring ? defer : idleAndEnd);
    std::thread holder([] {
        holdingThread = GetCurrentThreadId();
        takeTerminationSignals(true);
        std::printf("holding\n");
        std::fflush(stdout);
        sleepPrecisely(120000, [] { return deferred != 0; });
        if (deferred) {
            say("ended", deferred);
            endBySignal(deferred);
        }
    });
    holder.join();
    std::printf("the hold ended without a signal\n");
    return 0;
}
