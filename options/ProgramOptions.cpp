#include "ProgramOptions.h"

namespace {

const std::string portOption = "--port";

bool isOption(const std::string& argument)
{
    return argument.size() > 2 && argument.compare(0, 2, "--") == 0;
}

ProgramOptions usageError(const std::string& problem)
{
    ProgramOptions options;
    options.action = ProgramOptions::Action::UsageError;
    options.problem = problem;
    return options;
}

} // namespace

ProgramOptions parseOptions(const std::vector<std::string>& arguments, const char* environmentPort)
{
    ProgramOptions options;
    if (environmentPort && *environmentPort) {
        options.portSpec = environmentPort;
        options.portSpecSource = portVariable;
    }
    std::size_t next = 0;
    while (next < arguments.size() && isOption(arguments[next])) {
        const std::string& option = arguments[next++];
        // As with GNU tools, the first of these is carried out and the rest of
        // the command line is not looked at.
        if (option == "--help" || option == "--version" || option == "--list-ports") {
            options.action = option == "--help" ? ProgramOptions::Action::Help
                : option == "--version"         ? ProgramOptions::Action::Version
                                                : ProgramOptions::Action::ListPorts;
            return options;
        }
        if (option == portOption || option.compare(0, portOption.size() + 1, portOption + "=") == 0) {
            std::string spec;
            if (option != portOption)
                spec = option.substr(portOption.size() + 1);
            else if (next < arguments.size())
                spec = arguments[next++];
            if (spec.empty())
                return usageError("option '--port' needs a port, e.g. --port=/dev/parport0");
            options.portSpec = spec;
            options.portSpecSource = portOption;
        } else {
            return usageError("unknown option '" + option + "'");
        }
    }
    if (next < arguments.size() && arguments[next] == "--")
        ++next;
    options.words.assign(arguments.begin() + static_cast<std::ptrdiff_t>(next), arguments.end());
    return options;
}
