#include "KeywebMain.h"

#include "AccessToken.h"
#include "DeviceBackend.h"
#include "DeviceWorker.h"
#include "ExitCode.h"
#include "InterruptGuard.h"
#include "ListenAddress.h"
#include "OptionActions.h"
#include "PortAccess.h"
#include "Pmc10.h"
#include "PortState.h"
#include "WebServer.h"

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* listenOption = "--listen";

void printHelp(const std::string& programName)
{
    std::cout << "  Usage: " << programName << " [OPTION]...\n"
                 "  Serves the key panel of the Digitech PMC10 to web browsers: a click on a\n"
                 "  key presses it on the PMC10 through the port. The first line out is the\n"
                 "  page's address. Takes no words.\n"
                 "  Options of the web page:\n"
                 "    --listen=ADDR:PORT        listen there (port 0 picks a free one) in place of\n"
                 "                              127.0.0.1 and [::1] on port "
              << defaultListenPort << "; beyond loopback\n"
                 "                              every request needs the access token\n";
    printOptionsHelp(programName, false);
    std::cout << "  Exit status: 2 usage error, 1 when the page cannot be served; a signal\n"
                 "  ends it with the lines idle." << std::endl;
}

// --listen ADDR:PORT or --listen=ADDR:PORT, before "--", taken out of
// arguments; the others are the options keysend and keypanel take.
std::optional<std::string> takeListenOption(std::vector<std::string>& arguments, std::string& problem)
{
    std::optional<std::string> value;
    for (auto argument = arguments.begin(); argument != arguments.end() && *argument != "--";) {
        const std::string prefix = std::string(listenOption) + "=";
        if (argument->compare(0, prefix.size(), prefix) == 0) {
            value = argument->substr(prefix.size());
            argument = arguments.erase(argument);
        } else if (*argument == listenOption) {
            argument = arguments.erase(argument);
            if (argument == arguments.end()) {
                problem = std::string("option '") + listenOption + "' requires an argument";
                return value;
            }
            value = *argument;
            argument = arguments.erase(argument);
        } else {
            ++argument;
        }
    }
    return value;
}

// Serves until a signal ends the process. A port that can only be given back
// outside a signal handler is given back here, once the handler has asked.
[[noreturn]] void serveUntilSignalled(WebServer& server)
{
    std::thread serving([&server] { server.run(); });
    serving.detach();
    for (;;) {
        sleepMilliseconds(100);
        endIfInterrupted();
    }
}

} // namespace

int runKeyweb(int argc, char* argv[])
{
    const std::string programName = programBaseName(argc > 0 && argv[0] ? argv[0] : "keyweb");
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::string listenProblem; // or any other problem of the command line
    const std::optional<std::string> listenText = takeListenOption(arguments, listenProblem);
    ProgramOptions options = parseOptions(arguments, std::getenv(portVariable), false);
    ServerSettings settings;
    if (options.action == ProgramOptions::Action::Run) {
        if (listenProblem.empty() && !options.words.empty())
            listenProblem = "unexpected argument '" + options.words.front() + "': " + programName + " takes no words";
        if (listenProblem.empty() && listenText)
            listenProblem = parseListenAddress(*listenText, settings.listen);
        if (!listenProblem.empty()) {
            options.action = ProgramOptions::Action::UsageError;
            options.problem = listenProblem;
        }
    }
    // A bad port in a settings file shows on the page, where another can be chosen.
    if (const std::optional<int> status =
            runOptions(options, programName, printHelp, SettingsPortProblem::leavesNoPort))
        return *status;

    if (!isLoopbackOnly(settings.listen)) {
        std::string problem;
        settings.token = loadOrMakeToken(accessTokenPath(), problem);
        if (!problem.empty()) {
            std::cerr << programName << ": " << problem << std::endl;
            return exitNoPort;
        }
    }
    Pmc10 device;
    DeviceWorker worker(device);
    DeviceBackend backend(worker);
    WebServer server(backend, settings);
    const std::string problem = server.listen();
    if (!problem.empty()) {
        std::cerr << programName << ": " << problem << std::endl;
        return exitNoPort;
    }
    std::cout << server.pageAddress() << std::endl;
    reportPortAtStart(programName, device);
    serveUntilSignalled(server);
}
