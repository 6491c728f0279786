// Every line of the input is one argument of keysend, run in-process on the
// fake port as if typed on the command line, with standard input at its end;
// options may stand among the words. Whatever the arguments, keysend ends
// with one of its exit codes, the port sees only whole strokes and pauses and
// is left idle and given back. A port saved goes to settings files of the
// fuzzer's own.

#include "ExitCode.h"
#include "FakePort.h"
#include "FuzzSupport.h"
#include "KeysendMain.h"
#include "PortChecks.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    silenceStandardStreams();
    isolateSettings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> arguments = linesOf(data, size);
    arguments.insert(arguments.begin(), "keysend");
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    rewindStandardInput();
    fakeport::clearEvents();
    const int status = runKeysend(static_cast<int>(arguments.size()), argv.data());
    // A calibration finds standard input at its end and stops without an
    // answer; a backup or restore meets the machine's MIDI ports (none, here)
    // or a file it refuses. Only a port lost cannot happen on the fake port.
    require(status >= exitDone && status <= exitSetupFileRefused && status != exitPortLost,
            "exit status " + std::to_string(status), input);
    // A run that made its device gives the port back at its end; nothing it
    // recorded outlives it.
    std::vector<std::string> events = fakeport::events();
    if (!events.empty() && events.back() == "shutdown")
        events.pop_back();
    // --save-port proves the port by leaving it idle, then gives it up.
    const bool savedPort = events == std::vector<std::string>{"w ff"};
    const std::string fault = savedPort ? std::string() : strokeFault(events, true);
    require(fault.empty(), fault, input);
    fakeport::clearEvents();
    return 0;
}
