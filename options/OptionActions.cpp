#include "OptionActions.h"

#include "ExitCode.h"
#include "Pmc10.h"
#include "PortChoice.h"
#include "PortKinds.h"
#include "PortSetting.h"
#include "PortState.h"
#include "PortSwitch.h"
#include "ProgramName.h"
#include "SystemTexts.h"
#include "Version.h"

#include <iostream>
#include <vector>

namespace {

void reportUsageError(const std::string& programName, const std::string& problem)
{
    std::cerr << programName << ": " << problem << " (see " << programName << " --help)" << std::endl;
}

// Where the port a run uses came from, as the listing marks it.
std::string usedMark(const PortChoice& choice)
{
    return "  <- used (" + (choice.spec.empty() ? std::string("no port named") : "from " + choice.source) + ")";
}

// The line for a port that the listing did not find under the name chosen.
std::string unlistedChoice(const PortChoice& choice, bool simulated)
{
    if (simulated)
        return "(simulated)  the simulated port" + (choice.spec.empty() ? std::string() : ", in place of " + choice.spec)
            + usedMark(choice);
    if (choice.spec.empty())
        return "(automatic)  " + std::string(systemtext::automaticPort) + usedMark(choice);
    return choice.spec + "  not found under this name by the listing" + usedMark(choice);
}

// Lists without opening or claiming anything, and marks the port a run would
// use. Finding nothing is not an error; a port named on the command line or in
// the environment that is not well formed is, as it would be for the run. One
// in a settings file, which the user may not know of, is shown where the
// listing marks the port used.
int printPorts(const PortChoice& choice, const std::string& programName)
{
    const bool simulated = isSimulatedProgram(programName);
    const std::string problem = checkPortSpec(choice.spec);
    if (!problem.empty() && !choice.fromSettingsFile) {
        reportUsageError(programName, choice.source + ": " + problem);
        return exitUsage;
    }
    std::string whereToLook;
    bool marked = false;
    for (const FoundPort& port : listPorts(simulated, whereToLook)) {
        const bool used = problem.empty() && !choice.spec.empty() && port.spec == choice.spec;
        std::cout << listingLine(port) << (used ? usedMark(choice) : std::string()) << std::endl;
        marked = marked || used;
    }
    if (!problem.empty())
        std::cout << choice.spec << "  " << problem << usedMark(choice) << std::endl;
    else if (!marked)
        std::cout << unlistedChoice(choice, simulated) << std::endl;
    if (!whereToLook.empty())
        std::cerr << whereToLook << std::endl;
    return exitDone;
}

// Switches a device with no port yet to the one spec names and leaves its
// lines idle, pressing nothing; the port is given back before the outcome is
// told.
PortUseAndSave proveAndSavePort(const std::string& spec, bool simulated)
{
    Pmc10 device({}, portOpener(simulated, printPortNotice));
    return switchAndSavePort(device, spec, [&device](const PortSwitch& switched) {
        if (switched.step != PortSwitch::Step::opened)
            return switched.problem;
        device.releaseKeys();
        return device.portFailureReason();
    });
}

// Proves the port by opening it and leaving its lines idle, then saves it in
// the user's settings file. A port that does not open is not saved; a name
// that could not be saved is refused before the port is opened.
int savePort(const std::string& spec, const std::string& programName)
{
    const bool simulated = isSimulatedProgram(programName);
    const std::string problem = checkPortSpec(spec);
    if (!problem.empty()) {
        reportUsageError(programName, "--save-port: " + problem);
        return exitUsage;
    }
    const PortUseAndSave outcome = proveAndSavePort(spec, simulated);
    switch (outcome.step) {
    case PortUseAndSave::Step::unsavable:
        reportUsageError(programName, "--save-port: " + outcome.problem);
        return exitUsage;
    case PortUseAndSave::Step::portFails:
        std::cerr << portNotOpenedLine << std::endl;
        std::cerr << programName << ": " << outcome.problem << "; the port was not saved" << std::endl;
        return exitNoPort;
    case PortUseAndSave::Step::notSaved:
        std::cerr << programName << ": " << outcome.problem << std::endl;
        return exitNoPort;
    case PortUseAndSave::Step::saved:
        break;
    }
    std::cout << "saved port " << spec << " in " << outcome.path << std::endl;
    if (simulated)
        std::cout << simulatedSaveNote << "; " << programName << " itself uses the simulated port in its place"
                  << std::endl;
    return exitDone;
}

} // namespace

void printPortNotice(const std::string& text)
{
    std::cerr << text << std::endl;
}

void printOptionsHelp(const std::string& programName, bool takesWords)
{
    std::cout << (takesWords ? "  Options, anywhere among the words:\n" : "  Options:\n")
              << "    --port=SPEC, --port SPEC  the port to use, one of:\n"
                 "                              " << specForms() << "\n"
                 "                              Without it: $" << portVariable << ", else the port in\n"
              << systemtext::portDefaults
              << "    --save-port=SPEC          open the port once to check it, pressing nothing,\n"
                 "                              and save it in the user's file above\n"
                 "    --list-ports              list the ports found, each with its SPEC, and\n"
                 "                              mark the one used and where that choice came from\n"
              << (takesWords ? "    -f FILE, --file=FILE      run the lines of FILE (- for standard input), each\n"
                               "                              the words of one call, all checked before the first\n"
                               "                              key is pressed\n"
                               "    -v, --verbose             name each key on standard error as it is pressed\n"
                               "    --backup FILE             record the PMC10's setup from the MIDI port into\n"
                               "                              FILE (.syx), walking to its data dump and back\n"
                               "    --restore FILE            send the .syx FILE to the PMC10 through the MIDI\n"
                               "                              port, paced; presses no key\n"
                               "    --midi PORT               the MIDI port, as --list-midi names it (or hw:1,0);\n"
                               "                              without it: midi = PORT in the settings files,\n"
                               "                              else the only MIDI port there is\n"
                               "    --gap MS                  restore: the pause between messages (150)\n"
                               "    --idle MS                 backup: the dump has ended after MS without a\n"
                               "                              byte (1000)\n"
                               "    --force                   backup: replace FILE if it exists\n"
                               "    --yes                     restore: send without asking (needed without a\n"
                               "                              terminal)\n"
                               "    --list-midi               list the MIDI ports with their names\n"
                               "    --save-midi PORT          open the MIDI port once to check it and save it\n"
                               "                              as midi = PORT in the user's file above\n"
                             : "")
              << "    -h, --help                show this text\n"
              << "    --version                 show the version\n"
              << (takesWords ? "    --                        end of the options: every argument after it\n"
                               "                              is a word\n"
                             : "    --                        end of the options\n");
    if (isSimulatedProgram(programName))
        std::cout << "  " << programName << " always uses the simulated port: it accepts --port,\n"
                     "  " << portVariable << " and the settings files, and saves a port, but does\n"
                     "  not use them.\n"
                  << (takesWords ? "  Its --backup and --restore use the real MIDI port.\n" : "");
    std::cout << std::flush;
}

std::string programBaseName(const std::string& path)
{
    return programNameIn(path);
}

bool isSimulatedProgram(const std::string& programName)
{
    const std::string ending = "-sim";
    const std::string name = programBaseName(programName);
    return name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0;
}

std::optional<int> runOptions(const ProgramOptions& options, const std::string& programName,
                              void (*printHelp)(const std::string& programName), PortRequest& port,
                              SettingsPortProblem settingsPortProblem)
{
    switch (options.action) {
    case ProgramOptions::Action::UsageError:
        reportUsageError(programName, options.problem);
        return exitUsage;
    case ProgramOptions::Action::Help:
        printHelp(programName);
        return exitDone;
    case ProgramOptions::Action::Version:
        std::cout << programName << ' ' << projectVersion << std::endl;
        return exitDone;
    case ProgramOptions::Action::ListPorts:
        return printPorts(findPortChoice(options, programName), programName);
    case ProgramOptions::Action::SavePort:
        return savePort(options.portSpec, programName);
    case ProgramOptions::Action::ListMidi:
    case ProgramOptions::Action::SaveMidi:
        // The program's own, without the port.
        return std::nullopt;
    case ProgramOptions::Action::Run:
        break;
    }
    const PortChoice choice = findPortChoice(options, programName);
    const std::string problem = checkPortSpec(choice.spec);
    port = {choice.spec, {}, isSimulatedProgram(programName)};
    if (problem.empty())
        return std::nullopt;
    if (choice.fromSettingsFile && settingsPortProblem == SettingsPortProblem::leavesNoPort) {
        port.refusal = choice.source + ": " + problem;
        return std::nullopt;
    }
    if (choice.fromSettingsFile && settingsPortProblem == SettingsPortProblem::isMentioned) {
        std::cerr << programName << ": " << choice.source << ": " << problem << std::endl;
        return std::nullopt;
    }
    reportUsageError(programName, choice.source + ": " + problem);
    return exitUsage;
}
