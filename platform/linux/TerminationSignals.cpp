#include "TerminationSignals.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

namespace {

constexpr int terminationSignals[] = {SIGINT, SIGTERM, SIGHUP};

} // namespace

void onTerminationSignals(void (*handler)(int signalNumber))
{
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : terminationSignals)
        sigaction(signalNumber, &action, nullptr);
}

void endBySignal(int signalNumber)
{
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
    // Only reached if the signal is blocked.
    std::_Exit(128 + signalNumber);
}

void writeToStandardError(const char* text)
{
    // Nothing can be done about a failed write from a signal handler.
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, text, std::strlen(text));
}

bool takesTerminationSignals()
{
    sigset_t blocked;
    sigemptyset(&blocked);
    pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
    return !sigismember(&blocked, terminationSignals[0]);
}

void takeTerminationSignals(bool take)
{
    sigset_t signals;
    sigemptyset(&signals);
    for (int signalNumber : terminationSignals)
        sigaddset(&signals, signalNumber);
    pthread_sigmask(take ? SIG_UNBLOCK : SIG_BLOCK, &signals, nullptr);
}
