#pragma once

#include <optional>
#include <string>
#include <vector>

// Which program reads the options. All take the port options; keysend also
// those about its words (scripts, naming keys, the setup's backup), keyweb
// also --listen and --open; both --midi.
enum class OptionSet { keysend, keypanel, keyweb };

// What the options ask for.
struct ProgramOptions {
    enum class Action { Run, Help, Version, ListPorts, SavePort, ListMidi, SaveMidi, UsageError };
    // What a run does with the PMC10's setup instead of words.
    enum class Transfer { none, backup, restore };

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
    // From --backup FILE or --restore FILE (keysend): the setup's .syx file.
    Transfer transfer = Transfer::none;
    std::string setupFile;
    // From --midi (keysend, keyweb; empty without it), or the port
    // --save-midi saves.
    std::string midiPort;
    // From --gap and --idle, in milliseconds; nothing for the defaults.
    std::optional<int> gapMs;
    std::optional<int> idleMs;
    // From --force: a backup replaces an existing file. From --yes: a restore
    // sends without asking.
    bool force = false;
    bool yes = false;
    // From --listen ADDR:PORT (keyweb), as given.
    std::optional<std::string> listenAddress;
    // From --open (keyweb): the page opens in the default browser once served.
    bool openPage = false;
    // For UsageError: what is wrong, without the program's name.
    std::string problem;
};

// The variable that names the port when --port does not.
constexpr const char* portVariable = "KEYSEND_PORT";

// Reads the options: --port=SPEC, --port SPEC, --save-port=SPEC,
// --save-port SPEC, --list-ports, -h, --help, --version, and for keysend
// -f FILE, --file=FILE, --file FILE, -v, --verbose, -h (short ones also
// grouped, as -vf FILE), --backup FILE, --restore FILE, --midi PORT,
// --gap MS, --idle MS, --force, --yes, --list-midi, --save-midi PORT, and for
// keyweb --listen ADDR:PORT, --open and --midi PORT (each with a value also
// as --option=VALUE). For
// keysend, options stand anywhere among the words and every argument that
// begins with "-" is one, but "-" (the BANK key); elsewhere they end at the
// first word. "--" ends them, and every argument after it is a word.
// environmentPort is the value of portVariable, or nullptr.
ProgramOptions parseOptions(const std::vector<std::string>& arguments, const char* environmentPort,
                            OptionSet optionSet);

// For a program that takes no words: a run given some is a usage error.
void refuseWords(ProgramOptions& options, const std::string& programName);
