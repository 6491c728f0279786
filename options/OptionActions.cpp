#include "OptionActions.h"

#include "ExitCode.h"
#include "PortAccess.h"
#include "Version.h"

#include <iostream>
#include <vector>

namespace {

void reportUsageError(const std::string& programName, const std::string& problem)
{
    std::cerr << programName << ": " << problem << " (see " << programName << " --help)" << std::endl;
}

// Lists without opening or claiming anything. Finding nothing is not an error.
void printPorts()
{
    std::string whereToLook;
    for (const std::string& line : listPorts(whereToLook))
        std::cout << line << std::endl;
    if (!whereToLook.empty())
        std::cerr << whereToLook << std::endl;
}

} // namespace

void printOptionsHelp(const std::string& programName, bool takesWords)
{
    std::cout << (takesWords ? "  Options, before the first word:\n" : "  Options:\n")
              << "    --port=SPEC, --port SPEC  the port to use, one of:\n"
                 "                              " << portForms() << "\n"
                 "                              Without it: $" << portVariable << ", else the\n"
                 "                              parallel port at 0x378 (ppdev, else direct I/O).\n"
                 "    --list-ports              list the ports found, each with its SPEC\n"
              << (takesWords ? "    -f FILE, --file=FILE      run the lines of FILE (- for standard input), each\n"
                               "                              the words of one call, all checked before the first\n"
                               "                              key is pressed\n"
                               "    -v, --verbose             name each key on standard error as it is pressed\n"
                             : "")
              << "    --help                    show this text\n"
                 "    --version                 show the version\n"
              << (takesWords ? "    --                        end of the options: words follow\n"
                             : "    --                        end of the options\n");
    if (portIsSimulated())
        std::cout << "  " << programName << " always uses the simulated port: it accepts --port and\n"
                     "  " << portVariable << " but does not use them.\n";
    std::cout << std::flush;
}

std::optional<int> runOptions(const ProgramOptions& options, const std::string& programName,
                              void (*printHelp)(const std::string& programName))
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
        printPorts();
        return exitDone;
    case ProgramOptions::Action::Run:
        break;
    }
    const std::string problem = choosePort(options.portSpec);
    if (!problem.empty()) {
        reportUsageError(programName, options.portSpecSource + ": " + problem);
        return exitUsage;
    }
    return std::nullopt;
}
