#include "ProgramOptions.h"

#include <optional>

namespace {

const std::string portOption = "--port";
const std::string savePortOption = "--save-port";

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

// The value of an option that takes one, as "--name=VALUE" or "--name VALUE"
// (taking the next argument); nothing when option is not this one.
std::optional<std::string> valueOf(const std::string& name, const std::string& option,
                                   const std::vector<std::string>& arguments, std::size_t& next)
{
    if (option.compare(0, name.size() + 1, name + "=") == 0)
        return option.substr(name.size() + 1);
    if (option != name)
        return std::nullopt;
    return next < arguments.size() ? arguments[next++] : std::string();
}

std::string missingPort(const std::string& name)
{
    return "option '" + name + "' needs a port, e.g. " + name + "=/dev/parport0";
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
        if (const std::optional<std::string> spec = valueOf(savePortOption, option, arguments, next)) {
            if (spec->empty())
                return usageError(missingPort(savePortOption));
            options.action = ProgramOptions::Action::SavePort;
            options.portSpec = *spec;
            options.portSpecSource = savePortOption;
            return options;
        }
        if (const std::optional<std::string> spec = valueOf(portOption, option, arguments, next)) {
            if (spec->empty())
                return usageError(missingPort(portOption));
            options.portSpec = *spec;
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
