// The web panel's server over the fake backend, for the HTTP and browser
// tests. The first line out is the page's address; then every backend call
// as "call: ...". Lines in control the fake device:
//   hold WORD | release | run LABEL | wait LABEL | idle
//   port ok NAME | port lost REASON | port none REASON | refuse SPEC PROBLEM
//   midi PORT | midi none PROBLEM
//   transfer backup|restore running|succeeded|failed MESSAGES BYTES TEXT
//   kept NAME (a kept backup of three bytes, F0 01 F7)
// and the end of input, or "quit", stops the server.
#include "FakePanelBackend.h"
#include "ListenAddress.h"
#include "WebServer.h"

#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

namespace {

std::mutex outputMutex;

void printLine(const std::string& line)
{
    std::lock_guard<std::mutex> lock(outputMutex);
    std::cout << line << std::endl;
}

int usage(const std::string& problem)
{
    std::cerr << "keyweb-test-server: " << problem << std::endl;
    return 2;
}

// A key clicked on the page is held, as the device would hold it, until the
// test lets it go; a longer action is only named.
void actLikeDevice(FakePanelBackend& backend, const std::string& call)
{
    printLine("call: " + call);
    const std::string prefix = "words ";
    if (call.compare(0, prefix.size(), prefix) != 0)
        return;
    const std::string words = call.substr(prefix.size());
    backend.changeState([&](PanelState& state) {
        state.running = words;
        if (words.find(' ') == std::string::npos)
            state.heldKey = words;
    });
}

void control(FakePanelBackend& backend, const std::string& line)
{
    std::istringstream words(line);
    std::string command;
    words >> command;
    std::string rest;
    std::getline(words >> std::ws, rest);
    if (command == "hold" || command == "release")
        backend.changeState([&](PanelState& state) { state.heldKey = rest; });
    else if (command == "run")
        backend.changeState([&](PanelState& state) { state.running = rest; });
    else if (command == "wait")
        backend.changeState([&](PanelState& state) { state.waiting.push_back(rest); });
    else if (command == "idle")
        backend.changeState([](PanelState& state) {
            state.heldKey.clear();
            state.running.clear();
            state.waiting.clear();
        });
    else if (command == "port") {
        std::istringstream parts(rest);
        std::string condition;
        std::string text;
        parts >> condition;
        std::getline(parts >> std::ws, text);
        backend.changeState([&](PanelState& state) {
            state.port = condition == "ok" ? PortCondition::ok
                : condition == "lost"      ? PortCondition::portLost
                                           : PortCondition::noPort;
            state.portName = condition == "ok" ? text : std::string();
            state.reason = condition == "ok" ? std::string() : text;
        });
    } else if (command == "midi") {
        const bool none = rest.compare(0, 5, "none ") == 0;
        backend.changeState([&](PanelState& state) {
            state.midi.port = none ? std::string() : rest;
            state.midi.problem = none ? rest.substr(5) : std::string();
        });
    } else if (command == "transfer") {
        std::istringstream parts(rest);
        std::string kind;
        std::string phase;
        TransferStatus transfer;
        parts >> kind >> phase >> transfer.progress.messages >> transfer.progress.bytes;
        std::getline(parts >> std::ws, transfer.text);
        transfer.kind = kind == "backup" ? TransferStatus::Kind::backup : TransferStatus::Kind::restore;
        transfer.phase = phase == "running" ? TransferStatus::Phase::running
            : phase == "succeeded"          ? TransferStatus::Phase::succeeded
                                            : TransferStatus::Phase::failed;
        transfer.totalBytes = transfer.kind == TransferStatus::Kind::restore ? 2 * transfer.progress.bytes : 0;
        backend.changeState([&](PanelState& state) { state.midi.transfer = transfer; });
    } else if (command == "kept") {
        backend.setKeptBackup({rest, std::string("\xF0\x01\xF7", 3)});
        backend.changeState([&](PanelState& state) { state.midi.backupName = rest; });
    } else if (command == "refuse") {
        const std::size_t blank = rest.find(' ');
        backend.setPortProblem(rest.substr(0, blank), blank == std::string::npos ? "" : rest.substr(blank + 1));
    } else {
        printLine("unknown control: " + line);
        return;
    }
    printLine("done: " + line);
}

} // namespace

int main(int argc, char** argv)
{
    ServerSettings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            return usage(option + " needs a value");
        const std::string value = argv[++i];
        if (option == "--listen") {
            const std::string problem = parseListenAddress(value, settings.listen);
            if (!problem.empty())
                return usage(problem);
        } else if (option == "--loopback-port") {
            settings.listen.port = static_cast<unsigned short>(std::stoul(value));
        } else if (option == "--token") {
            settings.token = value;
        } else if (option == "--host-name") {
            settings.hostNames.push_back(value);
        } else if (option == "--stream-cap") {
            settings.streamCap = std::stoi(value);
        } else if (option == "--body-limit") {
            settings.bodyLimit = std::stoul(value);
        } else if (option == "--header-timeout-ms") {
            settings.headerTimeout = std::chrono::milliseconds(std::stoi(value));
        } else if (option == "--body-timeout-ms") {
            settings.bodyTimeout = std::chrono::milliseconds(std::stoi(value));
        } else {
            return usage("unknown option " + option);
        }
    }

    FakePanelBackend backend;
    backend.setCallWatcher([&backend](const std::string& call) { actLikeDevice(backend, call); });
    WebServer server(backend, settings);
    const std::string problem = server.listen();
    if (!problem.empty())
        return usage(problem);
    printLine(server.pageAddress());

    std::thread serving([&server] { server.run(); });
    for (std::string line; std::getline(std::cin, line) && line != "quit";) {
        if (!line.empty())
            control(backend, line);
    }
    server.stop();
    serving.join();
    return 0;
}
