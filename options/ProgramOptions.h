#pragma once

#include <optional>
#include <string>
#include <vector>

// What the options ask for. Both programs take the same options, but those
// about words only where words are taken (keysend).
struct ProgramOptions {
    enum class Action { Run, Help, Version, ListPorts, SavePort, UsageError };

    Action action = Action::Run;
    // From --port, else from the environment; empty when neither names a
    // port. For SavePort, the port to save.
    std::string portSpec;
    // Where portSpec came from, for messages: "--port", "--save-port" or the
    // variable's name.
    std::string portSpecSource;
    // The words, in their order, as given.
    std::vector<std::string> words;
    // From --file: the script whose lines are the words, "-" for standard
    // input. There are no words on the command line then.
    std::optional<std::string> scriptPath;
    // From --verbose: name each key on standard error as it is pressed.
    bool verbose = false;
    // For UsageError: what is wrong, without the program's name.
    std::string problem;
};

// The variable that names the port when --port does not.
constexpr const char* portVariable = "KEYSEND_PORT";

// Reads the options: --port=SPEC, --port SPEC, --save-port=SPEC,
// --save-port SPEC, --list-ports, --help, --version, and where takesWords
// -f FILE, --file=FILE, --file FILE, -v, --verbose, -h (short ones also
// grouped, as -vf FILE). Where takesWords, options stand anywhere among the
// words and every argument that begins with "-" is one, but "-" (the BANK
// key); elsewhere they end at the first word. "--" ends them, and every
// argument after it is a word. environmentPort is the value of portVariable,
// or nullptr.
ProgramOptions parseOptions(const std::vector<std::string>& arguments, const char* environmentPort,
                            bool takesWords);
