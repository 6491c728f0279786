#include "KeywebMain.h"

#include "AccessToken.h"
#include "Clock.h"
#include "DeviceBackend.h"
#include "DeviceTelling.h"
#include "DeviceWorker.h"
#include "ExitCode.h"
#include "InterruptGuard.h"
#include "ListenAddress.h"
#include "MidiPortName.h"
#include "MidiPorts.h"
#include "OpenInBrowser.h"
#include "OptionActions.h"
#include "PortOpening.h"
#include "Sleep.h"
#include "Pmc10.h"
#include "PortState.h"
#include "SetupTransferRunner.h"
#include "SystemTexts.h"
#include "WebServer.h"

#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

void printHelp(const std::string& programName)
{
    std::cout << "  Usage: " << programName << " [OPTION]...\n"
                 "  Serves the key panel of the Digitech PMC10 to web browsers: a click on a\n"
                 "  key presses it on the PMC10 through the port, and the PMC10's setup is\n"
                 "  backed up and restored through a MIDI port. The first line out is the\n"
                 "  page's address. Takes no words.\n"
                 "  Options of the web page:\n"
                 "    --listen=ADDR:PORT        listen there (port 0 picks a free one) in place of\n"
                 "                              127.0.0.1 and [::1] on port "
              << defaultListenPort << "; beyond loopback\n"
                 "                              every request needs the access token\n"
                 "    --open                    open the page in the default browser once it\n"
                 "                              is served\n"
                 "    --midi=PORT               the MIDI port of the setup's backup and restore,\n"
                 "                              as keysend --list-midi names it; without it:\n"
                 "                              midi = PORT in the settings files, else the\n"
                 "                              only MIDI port there is\n";
    printOptionsHelp(programName, false);
    if (isSimulatedProgram(programName))
        std::cout << "  Its backup and restore of the setup use the real MIDI port.\n";
    std::cout << "  Exit status: 2 usage error, 1 when the page cannot be served; " << systemtext::stopFromOutside
              << std::endl;
}

// The browser may take its time to start, and serving must not wait for it;
// one that cannot be started leaves the page served all the same.
void openPageInBrowser(const std::string& programName, const std::string& address)
{
    std::thread([programName, address] {
        const std::string problem = openInBrowser(address);
        if (!problem.empty())
            std::cerr << programName << ": cannot open the page in a browser: " << problem << "; it is served at "
                      << address << std::endl;
    }).detach();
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
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    ProgramOptions options = parseOptions(arguments, std::getenv(portVariable), OptionSet::keyweb);
    refuseWords(options, programName);
    ServerSettings settings;
    if (options.action == ProgramOptions::Action::Run && options.listenAddress) {
        const std::string problem = parseListenAddress(*options.listenAddress, settings.listen);
        if (!problem.empty()) {
            options.action = ProgramOptions::Action::UsageError;
            options.problem = problem;
        }
    }
    // A bad port in a settings file shows on the page, where another can be chosen.
    PortRequest port;
    if (const std::optional<int> status =
            runOptions(options, programName, printHelp, port, SettingsPortProblem::leavesNoPort))
        return *status;

    if (!isLoopbackOnly(settings.listen)) {
        std::string problem;
        settings.token = loadOrMakeToken(accessTokenPath(), problem);
        if (!problem.empty()) {
            std::cerr << programName << ": " << problem << std::endl;
            return exitNoPort;
        }
    }
    const PortOpener opener = portOpener(port.simulated, printPortNotice);
    Pmc10 device(openRequested(port, opener), opener);
    DeviceWorker worker(device);
    // The page shows no way back.
    const DeviceTelling telling(worker, nullptr, std::cerr);
    const std::unique_ptr<MidiPorts> midiPorts = systemMidiPorts();
    SteadyClock clock;
    SetupTransferRunner transfers(worker, *midiPorts, clock, chosenMidiPort(options, programName));
    DeviceBackend backend(worker, transfers, port.simulated);
    WebServer server(backend, settings);
    const std::string problem = server.listen();
    if (!problem.empty()) {
        std::cerr << programName << ": " << problem << std::endl;
        return exitNoPort;
    }
    const std::string address = server.pageAddress();
    std::cout << address << std::endl;
    reportPortAtStart(programName, device, std::cout, std::cerr);
    if (options.openPage)
        openPageInBrowser(programName, address);
    serveUntilSignalled(server);
}
