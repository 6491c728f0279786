#include "TerminationSignals.h"

#include "ConsoleEvents.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <mutex>

namespace {

using Handler = void (*)(int);

std::atomic<Handler> handler{SIG_DFL};
std::atomic<int> waitingSignal{0};
thread_local bool takes = true;

// How long the event's own thread waits for a sleeping thread to take it: a
// walking thread is never longer than a port write away from its next sleep.
constexpr DWORD handOverMs = 200;

HANDLE eventTaken()
{
    static const HANDLE taken = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return taken;
}

// Closing the console, logging off and shutting down end the program from
// outside as SIGHUP and SIGTERM do on Linux.
int signalFor(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT: return SIGINT;
    case CTRL_BREAK_EVENT: return SIGBREAK;
    default: return SIGTERM;
    }
}

[[noreturn]] void endWithSignalStatus(int signalNumber)
{
    std::_Exit(128 + signalNumber);
}

// The C runtime's raise() calls this, so that a handler that raises its signal
// again ends the process with 128 + signal, as on Linux.
extern "C" void endByRaisedSignal(int signalNumber)
{
    endWithSignalStatus(signalNumber);
}

void actOn(int signalNumber)
{
    const Handler current = handler.exchange(SIG_DFL);
    if (current == SIG_IGN) {
        handler = SIG_IGN;
        return;
    }
    if (current == SIG_DFL)
        endWithSignalStatus(signalNumber);
    current(signalNumber);
}

BOOL WINAPI onConsoleEvent(DWORD event)
{
    const int signalNumber = signalFor(event);
    ResetEvent(eventTaken());
    waitingSignal = signalNumber;
    SetEvent(consoleEventWaiting());
    if (WaitForSingleObject(eventTaken(), handOverMs) != WAIT_OBJECT_0 && waitingSignal.exchange(0) != 0)
        actOn(signalNumber);
    // Windows ends the process once this returns from a closed console; until
    // then the walking thread has the time Windows allows to give the port back.
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        Sleep(INFINITE);
    return TRUE;
}

} // namespace

HANDLE consoleEventWaiting()
{
    static const HANDLE waiting = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    return waiting;
}

void takeWaitingConsoleEvent()
{
    if (!takes)
        return;
    const int signalNumber = waitingSignal.exchange(0);
    if (signalNumber == 0)
        return;
    SetEvent(eventTaken());
    actOn(signalNumber);
}

void onTerminationSignals(void (*newHandler)(int signalNumber))
{
    handler = newHandler;
    // The C runtime's own console handler comes first, so that this one, added
    // after it, is asked before it and answers every event itself.
    static std::once_flag listening;
    std::call_once(listening, [] {
        for (int signalNumber : {SIGINT, SIGBREAK, SIGTERM})
            std::signal(signalNumber, endByRaisedSignal);
        SetConsoleCtrlHandler(onConsoleEvent, TRUE);
    });
}

void endBySignal(int signalNumber)
{
    endWithSignalStatus(signalNumber);
}

void writeToStandardError(const char* text)
{
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
}

bool takesTerminationSignals()
{
    return takes;
}

void takeTerminationSignals(bool take)
{
    takes = take;
}
