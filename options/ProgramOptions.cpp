#include "ProgramOptions.h"

#include "SystemTexts.h"

namespace {

const std::string portOption = "--port";
const std::string fileOption = "--file";
const std::string savePortOption = "--save-port";
const std::string midiOption = "--midi";
const std::string saveMidiOption = "--save-midi";
const std::string backupOption = "--backup";
const std::string restoreOption = "--restore";
const std::string gapOption = "--gap";
const std::string idleOption = "--idle";
const std::string listenOption = "--listen";
// The longest a gap or an idle time may be: a minute.
constexpr int longestMs = 60000;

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
    return "option '" + name + "' needs a port, e.g. " + name + "=" + systemtext::examplePort;
}

std::string missingMidiPort(const std::string& name)
{
    return "option '" + name + "' needs a MIDI port, e.g. " + name + "=hw:CARD=UM1,DEV=0";
}

std::string takeSetupFile(ProgramOptions& options, ProgramOptions::Transfer transfer, const std::string& option,
                          const std::string& path)
{
    if (path.empty())
        return "option '" + option + "' needs a file, e.g. " + option + "=pmc10.syx";
    if (options.transfer != ProgramOptions::Transfer::none)
        return "options '--backup' and '--restore' go one at a time, once";
    options.transfer = transfer;
    options.setupFile = path;
    return {};
}

// Milliseconds from 0 (1 where zero makes no sense) to a minute.
std::string takeMilliseconds(std::optional<int>& ms, const std::string& option, const std::string& text, int least)
{
    const bool digits = !text.empty() && text.size() <= 5 && text.find_first_not_of("0123456789") == std::string::npos;
    const int value = digits ? std::stoi(text) : -1;
    if (value < least || value > longestMs)
        return "option '" + option + "' needs milliseconds from " + std::to_string(least) + " to "
            + std::to_string(longestMs) + ", not '" + text + "'";
    ms = value;
    return {};
}

// The options of keysend's backup and restore but --midi; false when option
// is none of them.
bool takeSetupOption(ProgramOptions& options, const std::string& option, const std::vector<std::string>& arguments,
                     std::size_t& next, std::string& problem)
{
    if (takesValue(option, backupOption))
        problem = takeSetupFile(options, ProgramOptions::Transfer::backup, backupOption,
                                valueOf(option, backupOption, arguments, next));
    else if (takesValue(option, restoreOption))
        problem = takeSetupFile(options, ProgramOptions::Transfer::restore, restoreOption,
                                valueOf(option, restoreOption, arguments, next));
    else if (takesValue(option, gapOption))
        problem = takeMilliseconds(options.gapMs, gapOption, valueOf(option, gapOption, arguments, next), 0);
    else if (takesValue(option, idleOption))
        problem = takeMilliseconds(options.idleMs, idleOption, valueOf(option, idleOption, arguments, next), 1);
    else if (option == "--force")
        options.force = true;
    else if (option == "--yes")
        options.yes = true;
    else
        return false;
    return true;
}

// The words a run takes are the setup's file or the words, not both.
std::string mixedRunProblem(const ProgramOptions& options)
{
    const bool transfer = options.transfer != ProgramOptions::Transfer::none;
    if (transfer && options.scriptPath)
        return "--file and --" + std::string(options.transfer == ProgramOptions::Transfer::backup ? "backup" : "restore")
            + " go one at a time";
    if (transfer && !options.words.empty())
        return "unexpected word '" + options.words.front() + "': --backup and --restore take no words";
    if (!transfer && (options.gapMs || options.idleMs || options.force || options.yes))
        return "--gap, --idle, --force and --yes go with --backup or --restore";
    if (options.scriptPath && !options.words.empty())
        return "unexpected word '" + options.words.front() + "': with --file the words come from the file";
    return {};
}

} // namespace

ProgramOptions parseOptions(const std::vector<std::string>& arguments, const char* environmentPort,
                            OptionSet optionSet)
{
    const bool takesWords = optionSet == OptionSet::keysend;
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
        // Users try -h first; a program without words has no other short option.
        if (!takesWords && arguments[next] == "-h") {
            options.action = ProgramOptions::Action::Help;
            return options;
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
        if (option == "--help" || option == "--version" || (takesWords && option == "--list-midi")) {
            options.action = option == "--help" ? ProgramOptions::Action::Help
                : option == "--version"         ? ProgramOptions::Action::Version
                                                : ProgramOptions::Action::ListMidi;
            return options;
        }
        // The listing marks the port a run would use, which a --port after it names.
        if (option == "--list-ports") {
            options.action = ProgramOptions::Action::ListPorts;
            continue;
        }
        if (takesWords && takesValue(option, saveMidiOption)) {
            options.midiPort = valueOf(option, saveMidiOption, arguments, next);
            if (options.midiPort.empty())
                return usageError(missingMidiPort(saveMidiOption));
            options.action = ProgramOptions::Action::SaveMidi;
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
        } else if (optionSet == OptionSet::keyweb && takesValue(option, listenOption)) {
            options.listenAddress = valueOf(option, listenOption, arguments, next);
            if (options.listenAddress->empty())
                return usageError("option '--listen' needs an address and a port, e.g. --listen=0.0.0.0:PORT");
        } else if (optionSet == OptionSet::keyweb && option == "--open") {
            options.openPage = true;
        } else if (optionSet != OptionSet::keypanel && takesValue(option, midiOption)) {
            options.midiPort = valueOf(option, midiOption, arguments, next);
            if (options.midiPort.empty())
                return usageError(missingMidiPort(midiOption));
        } else if (takesWords && option == "--verbose") {
            options.verbose = true;
        } else if (std::string problem; takesWords && takeSetupOption(options, option, arguments, next, problem)) {
            if (!problem.empty())
                return usageError(problem);
        } else {
            return usageError("unknown option '" + option + "'");
        }
    }
    options.words.insert(options.words.end(), arguments.begin() + static_cast<std::ptrdiff_t>(next), arguments.end());
    if (options.action == ProgramOptions::Action::ListPorts)
        return options;
    const std::string problem = mixedRunProblem(options);
    return problem.empty() ? options : usageError(problem);
}

void refuseWords(ProgramOptions& options, const std::string& programName)
{
    if (options.action != ProgramOptions::Action::Run || options.words.empty())
        return;
    options.action = ProgramOptions::Action::UsageError;
    options.problem = "unexpected argument '" + options.words.front() + "': " + programName + " takes no words";
}
