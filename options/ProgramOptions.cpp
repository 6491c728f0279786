#include "ProgramOptions.h"

namespace {

const std::string portOption = "--port";
const std::string fileOption = "--file";
const std::string savePortOption = "--save-port";

const std::string endOfOptions = "--";

bool isLongOption(const std::string& argument)
{
    return argument.size() > 2 && argument.compare(0, 2, "--") == 0;
}

// No word of the vocabulary begins with "-" but "-" itself, the BANK key, so
// every other argument that does is a group of short options.
bool isShortOptionGroup(const std::string& argument)
{
    return argument.size() > 1 && argument[0] == '-' && argument[1] != '-';
}

bool takesValue(const std::string& option, const std::string& name)
{
    return option == name || option.compare(0, name.size() + 1, name + "=") == 0;
}

// The value of an option that takes one: after its "=", else the next
// argument, which is then used up. Empty when there is none.
std::string valueOf(const std::string& option, const std::string& name, const std::vector<std::string>& arguments,
                    std::size_t& next)
{
    if (option != name)
        return option.substr(name.size() + 1);
    return next < arguments.size() ? arguments[next++] : std::string();
}

ProgramOptions usageError(const std::string& problem)
{
    ProgramOptions options;
    options.action = ProgramOptions::Action::UsageError;
    options.problem = problem;
    return options;
}

// Empty when the script is taken; else what is wrong.
std::string takeScript(ProgramOptions& options, const std::string& path)
{
    if (path.empty())
        return "option '--file' needs a file, e.g. --file=setup.keysend (- for standard input)";
    if (options.scriptPath)
        return "option '--file' given twice; a run takes one script";
    options.scriptPath = path;
    return {};
}

// Reads one group of short options, as -v, -f FILE, -fFILE, -vf FILE or -h.
std::string takeShortOptions(ProgramOptions& options, const std::vector<std::string>& arguments,
                             std::size_t& next)
{
    const std::string& group = arguments[next++];
    for (std::size_t letter = 1; letter < group.size(); ++letter) {
        if (group[letter] == 'v') {
            options.verbose = true;
        } else if (group[letter] == 'h') {
            options.action = ProgramOptions::Action::Help;
            return {};
        } else if (group[letter] == 'f') {
            const std::string rest = group.substr(letter + 1);
            return takeScript(options, rest.empty() && next < arguments.size() ? arguments[next++] : rest);
        } else {
            return "unknown option '-" + std::string(1, group[letter]) + "'";
        }
    }
    return {};
}

std::string missingPort(const std::string& name)
{
    return "option '" + name + "' needs a port, e.g. " + name + "=/dev/parport0";
}

} // namespace

ProgramOptions parseOptions(const std::vector<std::string>& arguments, const char* environmentPort,
                            bool takesWords)
{
    ProgramOptions options;
    if (environmentPort && *environmentPort) {
        options.portSpec = environmentPort;
        options.portSpecSource = portVariable;
    }
    std::size_t next = 0;
    while (next < arguments.size()) {
        if (arguments[next] == endOfOptions) {
            ++next;
            break;
        }
        if (takesWords && isShortOptionGroup(arguments[next])) {
            const std::string problem = takeShortOptions(options, arguments, next);
            if (!problem.empty())
                return usageError(problem);
            if (options.action != ProgramOptions::Action::Run)
                return options;
            continue;
        }
        // Options stand anywhere among the words, as with GNU tools; for a
        // program without words the first argument that is no option ends them.
        if (!isLongOption(arguments[next])) {
            if (!takesWords)
                break;
            options.words.push_back(arguments[next++]);
            continue;
        }
        const std::string& option = arguments[next++];
        // As with GNU tools, the first of these is carried out and the rest of
        // the command line is not looked at.
        if (option == "--help" || option == "--version" || option == "--list-ports") {
            options.action = option == "--help" ? ProgramOptions::Action::Help
                : option == "--version"         ? ProgramOptions::Action::Version
                                                : ProgramOptions::Action::ListPorts;
            return options;
        }
        if (takesValue(option, savePortOption)) {
            options.portSpec = valueOf(option, savePortOption, arguments, next);
            if (options.portSpec.empty())
                return usageError(missingPort(savePortOption));
            options.action = ProgramOptions::Action::SavePort;
            options.portSpecSource = savePortOption;
            return options;
        }
        if (takesValue(option, portOption)) {
            options.portSpec = valueOf(option, portOption, arguments, next);
            if (options.portSpec.empty())
                return usageError(missingPort(portOption));
            options.portSpecSource = portOption;
        } else if (takesWords && takesValue(option, fileOption)) {
            const std::string problem = takeScript(options, valueOf(option, fileOption, arguments, next));
            if (!problem.empty())
                return usageError(problem);
        } else if (takesWords && option == "--verbose") {
            options.verbose = true;
        } else {
            return usageError("unknown option '" + option + "'");
        }
    }
    options.words.insert(options.words.end(), arguments.begin() + static_cast<std::ptrdiff_t>(next), arguments.end());
    if (options.scriptPath && !options.words.empty())
        return usageError("unexpected word '" + options.words.front() + "': with --file the words come from the file");
    return options;
}
