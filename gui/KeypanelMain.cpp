#include "KeypanelMain.h"

#include "ExitCode.h"
#include "MidiPortName.h"
#include "OptionActions.h"
#include "PanelApp.h"

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

void printHelp(const std::string& programName)
{
    std::cout << "  Usage: " << programName << " [OPTION]...\n"
                 "  Opens a window with the key panel of the Digitech PMC10: a click on a key\n"
                 "  presses it on the PMC10 through the parallel port. Takes no words.\n";
    printOptionsHelp(programName, false);
    std::cout << "  Exit status: 0 when the window is closed, 1 without a graphical session or\n"
                 "  when --save-port could not open the port, 2 usage error." << std::endl;
}

bool hasGraphicalSession()
{
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return true;
    }
    return false;
}

} // namespace

int runKeypanel(int argc, char* argv[])
{
    const std::string programName = programBaseName(argc > 0 && argv[0] ? argv[0] : "keypanel");
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    ProgramOptions options = parseOptions(arguments, std::getenv(portVariable), OptionSet::keypanel);
    refuseWords(options, programName);
    // A bad port in a settings file shows in the window, where another can be chosen.
    PortRequest port;
    if (const std::optional<int> status =
            runOptions(options, programName, printHelp, port, SettingsPortProblem::leavesNoPort))
        return *status;
    // Said before the port is opened, which the window's first widgets do.
    if (!hasGraphicalSession()) {
        std::cerr << programName << ": needs a graphical session (DISPLAY or WAYLAND_DISPLAY is not set); "
                                    "keysend works without one" << std::endl;
        return exitNoDisplay;
    }
    PanelApp app([options, programName] { return chosenMidiPort(options, programName); }, port);
    return app.run();
}
