#include "TerminationSignals.h"

#include <csignal>
#include <cstring>
#include <initializer_list>
#include <unistd.h>

void onTerminationSignals(void (*handler)(int signalNumber))
{
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signalNumber, &action, nullptr);
}

void writeToStandardError(const char* text)
{
    // Nothing can be done about a failed write from a signal handler.
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, text, std::strlen(text));
}
