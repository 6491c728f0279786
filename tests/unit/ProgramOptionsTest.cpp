#include "ProgramOptions.h"
#include "SystemTexts.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Action = ProgramOptions::Action;
using Words = std::vector<std::string>;

struct OptionCase {
    const char* name;
    Words arguments;
    const char* environmentPort; // KEYSEND_PORT, nullptr when unset
    Action action;
    std::string portSpec;
    std::string portSpecSource;
    Words words;
    std::string problem;
    // The options about words: a script and naming the keys. keypanel, which
    // takes no words, does not have them.
    std::optional<std::string> scriptPath = std::nullopt;
    bool verbose = false;
    OptionSet optionSet = OptionSet::keysend;
};

void PrintTo(const OptionCase& optionCase, std::ostream* out)
{
    *out << optionCase.name;
}

class ProgramOptionsTest : public testing::TestWithParam<OptionCase> {};

TEST_P(ProgramOptionsTest, ReadsOptionsAndWords)
{
    const OptionCase& c = GetParam();
    const ProgramOptions options = parseOptions(c.arguments, c.environmentPort, c.optionSet);
    EXPECT_EQ(options.action, c.action);
    EXPECT_EQ(options.portSpec, c.portSpec);
    EXPECT_EQ(options.portSpecSource, c.portSpecSource);
    EXPECT_EQ(options.words, c.words);
    EXPECT_EQ(options.problem, c.problem);
    EXPECT_EQ(options.scriptPath, c.scriptPath);
    EXPECT_EQ(options.verbose, c.verbose);
}

// The example names a port of the system the tests run on.
const std::string missingPort = std::string("option '--port' needs a port, e.g. --port=") + systemtext::examplePort;
const std::string missingFile = "option '--file' needs a file, e.g. --file=setup.keysend (- for standard input)";

const OptionCase kOptionCases[] = {
    {"WordsOnly", {"r", "menu"}, nullptr, Action::Run, "", "", {"r", "menu"}, ""},
    {"NothingAtAll", {}, nullptr, Action::Run, "", "", {}, ""},
    {"PortWithEquals", {"--port=/dev/parport1", "menu"}, nullptr, Action::Run, "/dev/parport1", "--port", {"menu"}, ""},
    {"PortAsNextArgument", {"--port", "io:0x3bc", "menu"}, nullptr, Action::Run, "io:0x3bc", "--port", {"menu"}, ""},
    {"LastPortWins", {"--port=/dev/parport0", "--port", "/dev/parport1"}, nullptr, Action::Run, "/dev/parport1",
     "--port", {}, ""},
    {"PortFromEnvironment", {"menu"}, "/dev/parport2", Action::Run, "/dev/parport2", "KEYSEND_PORT", {"menu"}, ""},
    {"EmptyEnvironmentIsUnset", {"menu"}, "", Action::Run, "", "", {"menu"}, ""},
    {"OptionOverridesEnvironment", {"--port=/dev/parport1", "menu"}, "/dev/parport2", Action::Run, "/dev/parport1",
     "--port", {"menu"}, ""},
    {"Help", {"--help"}, nullptr, Action::Help, "", "", {}, ""},
    {"Version", {"--version"}, nullptr, Action::Version, "", "", {}, ""},
    {"ListPorts", {"--list-ports"}, nullptr, Action::ListPorts, "", "", {}, ""},
    // The listing marks the port a run would use: options are read whole first.
    {"ListPortsThenPort", {"--list-ports", "--port", "ftdi"}, "/dev/parport2", Action::ListPorts, "ftdi", "--port",
     {}, ""},
    {"ListPortsThenUnknownOption", {"--list-ports", "--foo"}, nullptr, Action::UsageError, "", "", {},
     "unknown option '--foo'"},
    {"KeypanelListPortsThenPort", {"--list-ports", "--port=ftdi"}, nullptr, Action::ListPorts, "ftdi", "--port", {},
     "", std::nullopt, false, OptionSet::keypanel},
    {"KeywebListPortsThenPort", {"--list-ports", "--port", "ftdi"}, nullptr, Action::ListPorts, "ftdi", "--port", {},
     "", std::nullopt, false, OptionSet::keyweb},
    {"KeypanelShortHelp", {"-h"}, nullptr, Action::Help, "", "", {}, "", std::nullopt, false, OptionSet::keypanel},
    {"KeywebShortHelpAfterPort", {"--port=ftdi", "-h"}, nullptr, Action::Help, "ftdi", "--port", {}, "",
     std::nullopt, false, OptionSet::keyweb},
    {"FirstActionWins", {"--version", "--help"}, nullptr, Action::Version, "", "", {}, ""},
    {"ActionAfterPort", {"--port=/dev/parport1", "--help"}, nullptr, Action::Help, "/dev/parport1", "--port", {}, ""},
    {"DoubleDashEndsOptions", {"--", "--help", "menu"}, nullptr, Action::Run, "", "", {"--help", "menu"}, ""},
    {"DoubleDashAfterPort", {"--port", "/dev/parport1", "--", "--"}, nullptr, Action::Run, "/dev/parport1", "--port",
     {"--"}, ""},
    {"DashIsTheBankKey", {"-", "menu"}, nullptr, Action::Run, "", "", {"-", "menu"}, ""},
    {"ShortHelp", {"menu", "-h", "--foo"}, nullptr, Action::Help, "", "", {"menu"}, ""},
    {"ShortHelpInAGroup", {"-vh"}, nullptr, Action::Help, "", "", {}, "", std::nullopt, true},
    {"OptionsAmongTheWords", {"r", "menu", "--port", "ftdi", "next", "-v", "enter"}, nullptr, Action::Run, "ftdi",
     "--port", {"r", "menu", "next", "enter"}, "", std::nullopt, true},
    {"UnknownOptionAfterAWord", {"r", "menu", "--foo", "--help"}, nullptr, Action::UsageError, "", "", {},
     "unknown option '--foo'"},
    {"HelpAfterAWord", {"r", "menu", "--help", "--foo"}, nullptr, Action::Help, "", "", {"r", "menu"}, ""},
    {"DoubleDashAmongTheWords", {"menu", "--", "-v", "--", "next"}, nullptr, Action::Run, "", "",
     {"menu", "-v", "--", "next"}, ""},
    {"UnknownOption", {"--foo", "menu"}, nullptr, Action::UsageError, "", "", {}, "unknown option '--foo'"},
    {"PortPrefixIsNotPort", {"--ports=x"}, nullptr, Action::UsageError, "", "", {}, "unknown option '--ports=x'"},
    {"HelpBeforeUnknown", {"--help", "--foo"}, nullptr, Action::Help, "", "", {}, ""},
    {"UnknownBeforeHelp", {"--foo", "--help"}, nullptr, Action::UsageError, "", "", {}, "unknown option '--foo'"},
    {"MissingPortAtEnd", {"--port"}, nullptr, Action::UsageError, "", "", {}, missingPort},
    {"EmptyPort", {"--port=", "menu"}, nullptr, Action::UsageError, "", "", {}, missingPort},
    {"EmptyPortArgument", {"--port", "", "menu"}, nullptr, Action::UsageError, "", "", {}, missingPort},
    {"FileShort", {"-f", "setup.keysend"}, nullptr, Action::Run, "", "", {}, "", "setup.keysend"},
    {"FileJoinedToItsLetter", {"-fsetup.keysend"}, nullptr, Action::Run, "", "", {}, "", "setup.keysend"},
    {"FileWithEquals", {"--file=setup.keysend"}, nullptr, Action::Run, "", "", {}, "", "setup.keysend"},
    {"FileAsNextArgument", {"--file", "setup.keysend"}, nullptr, Action::Run, "", "", {}, "", "setup.keysend"},
    {"FileFromStandardInput", {"-f", "-"}, nullptr, Action::Run, "", "", {}, "", "-"},
    {"VerboseAndFileGrouped", {"-vf", "setup.keysend"}, nullptr, Action::Run, "", "", {}, "", "setup.keysend", true},
    {"FileAmongOtherOptions", {"--port", "/dev/parport1", "--verbose", "--file", "s", "--"}, nullptr, Action::Run,
     "/dev/parport1", "--port", {}, "", "s", true},
    {"VerboseWithWords", {"-v", "r", "menu"}, nullptr, Action::Run, "", "", {"r", "menu"}, "", std::nullopt, true},
    {"FileAfterAWord", {"menu", "-f", "s"}, nullptr, Action::UsageError, "", "", {},
     "unexpected word 'menu': with --file the words come from the file"},
    {"FileAfterDoubleDashIsAWord", {"--", "-f", "-v"}, nullptr, Action::Run, "", "", {"-f", "-v"}, ""},
    {"UnknownSingleDashOption", {"-", "-x"}, nullptr, Action::UsageError, "", "", {}, "unknown option '-x'"},
    {"DashNumberIsAnOption", {"pmcchannel", "-5"}, nullptr, Action::UsageError, "", "", {}, "unknown option '-5'"},
    {"FileMissing", {"-v", "-f"}, nullptr, Action::UsageError, "", "", {}, missingFile},
    {"FileEmpty", {"--file=", "menu"}, nullptr, Action::UsageError, "", "", {}, missingFile},
    {"FileTwice", {"-f", "a", "--file=b"}, nullptr, Action::UsageError, "", "", {},
     "option '--file' given twice; a run takes one script"},
    {"WordsAfterTheFile", {"-f", "s", "--", "menu"}, nullptr, Action::UsageError, "", "", {},
     "unexpected word 'menu': with --file the words come from the file"},
    {"UnknownLetterInAGroup", {"-vx"}, nullptr, Action::UsageError, "", "", {}, "unknown option '-x'"},
    {"KeypanelTakesShortOnesAsWords", {"-f", "s", "-v"}, nullptr, Action::Run, "", "", {"-f", "s", "-v"}, "",
     std::nullopt, false, OptionSet::keypanel},
    {"KeypanelEndsItsOptionsAtTheFirstWord", {"--port=ftdi", "x", "--help", "-h"}, nullptr, Action::Run, "ftdi",
     "--port", {"x", "--help", "-h"}, "", std::nullopt, false, OptionSet::keypanel},
    {"KeypanelKnowsNoFile", {"--file=s"}, nullptr, Action::UsageError, "", "", {}, "unknown option '--file=s'",
     std::nullopt, false, OptionSet::keypanel},
    {"KeypanelKnowsNoVerbose", {"--verbose"}, nullptr, Action::UsageError, "", "", {},
     "unknown option '--verbose'", std::nullopt, false, OptionSet::keypanel},
    {"SavePortWithEquals", {"--save-port=ftdi", "menu"}, nullptr, Action::SavePort, "ftdi", "--save-port", {}, ""},
    {"SavePortAsNextArgument", {"--port", "io:0x3bc", "--save-port", "/dev/parport1", "--help"}, "/dev/parport2",
     Action::SavePort, "/dev/parport1", "--save-port", {}, ""},
    {"SavePortAfterHelp", {"--help", "--save-port=ftdi"}, nullptr, Action::Help, "", "", {}, ""},
    {"SavePortWithoutSpec", {"--save-port"}, nullptr, Action::UsageError, "", "", {},
     std::string("option '--save-port' needs a port, e.g. --save-port=") + systemtext::examplePort},
    {"SavePortPrefixIsNotSavePort", {"--save-ports=x"}, nullptr, Action::UsageError, "", "", {},
     "unknown option '--save-ports=x'"},
};

INSTANTIATE_TEST_SUITE_P(CommandLines, ProgramOptionsTest, testing::ValuesIn(kOptionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The options of the setup's backup and restore, keysend's only.
struct SetupCase {
    const char* name;
    Words arguments;
    Action action;
    ProgramOptions::Transfer transfer;
    std::string setupFile;
    std::string midiPort;
    std::optional<int> gapMs;
    std::optional<int> idleMs;
    bool force;
    bool yes;
    std::string problem;
};

void PrintTo(const SetupCase& setupCase, std::ostream* out)
{
    *out << setupCase.name;
}

class SetupOptionsTest : public testing::TestWithParam<SetupCase> {};

TEST_P(SetupOptionsTest, ReadsTheSetupOptions)
{
    const SetupCase& c = GetParam();
    const ProgramOptions options = parseOptions(c.arguments, nullptr, OptionSet::keysend);
    EXPECT_EQ(options.action, c.action);
    EXPECT_EQ(options.problem, c.problem);
    if (options.action == Action::UsageError)
        return;
    EXPECT_EQ(options.transfer, c.transfer);
    EXPECT_EQ(options.setupFile, c.setupFile);
    EXPECT_EQ(options.midiPort, c.midiPort);
    EXPECT_EQ(options.gapMs, c.gapMs);
    EXPECT_EQ(options.idleMs, c.idleMs);
    EXPECT_EQ(options.force, c.force);
    EXPECT_EQ(options.yes, c.yes);
}

using Transfer = ProgramOptions::Transfer;

const SetupCase kSetupCases[] = {
    {"Backup", {"--backup", "pmc10.syx"}, Action::Run, Transfer::backup, "pmc10.syx", "", {}, {}, false, false, ""},
    {"BackupWithEverything", {"--force", "--backup=a.syx", "--midi", "hw:1,0", "--idle=300"}, Action::Run,
     Transfer::backup, "a.syx", "hw:1,0", {}, 300, true, false, ""},
    {"Restore", {"--restore", "a.syx", "--yes", "--gap", "0", "--midi=hw:CARD=UM1,DEV=0"}, Action::Run,
     Transfer::restore, "a.syx", "hw:CARD=UM1,DEV=0", 0, {}, false, true, ""},
    {"ListMidi", {"--list-midi", "--bogus"}, Action::ListMidi, Transfer::none, "", "", {}, {}, false, false, ""},
    {"SaveMidi", {"--save-midi", "hw:1,0"}, Action::SaveMidi, Transfer::none, "", "hw:1,0", {}, {}, false, false,
     ""},
    {"SaveMidiWithoutPort", {"--save-midi"}, Action::UsageError, Transfer::none, "", "", {}, {}, false, false,
     "option '--save-midi' needs a MIDI port, e.g. --save-midi=hw:CARD=UM1,DEV=0"},
    {"BackupWithoutFile", {"--backup"}, Action::UsageError, Transfer::none, "", "", {}, {}, false, false,
     "option '--backup' needs a file, e.g. --backup=pmc10.syx"},
    {"BackupAndRestore", {"--backup", "a", "--restore", "b"}, Action::UsageError, Transfer::none, "", "", {}, {},
     false, false, "options '--backup' and '--restore' go one at a time, once"},
    {"BackupWithWords", {"--backup", "a", "menu"}, Action::UsageError, Transfer::none, "", "", {}, {}, false, false,
     "unexpected word 'menu': --backup and --restore take no words"},
    {"BackupWithScript", {"--backup", "a", "-f", "s"}, Action::UsageError, Transfer::none, "", "", {}, {}, false,
     false, "--file and --backup go one at a time"},
    {"ForceWithoutBackup", {"--force", "menu"}, Action::UsageError, Transfer::none, "", "", {}, {}, false, false,
     "--gap, --idle, --force and --yes go with --backup or --restore"},
    {"GapNotANumber", {"--restore", "a", "--gap", "soon"}, Action::UsageError, Transfer::none, "", "", {}, {}, false,
     false, "option '--gap' needs milliseconds from 0 to 60000, not 'soon'"},
    {"GapTooLong", {"--restore", "a", "--gap", "60001"}, Action::UsageError, Transfer::none, "", "", {}, {}, false,
     false, "option '--gap' needs milliseconds from 0 to 60000, not '60001'"},
    {"IdleZero", {"--backup", "a", "--idle", "0"}, Action::UsageError, Transfer::none, "", "", {}, {}, false, false,
     "option '--idle' needs milliseconds from 1 to 60000, not '0'"},
    {"NegativeGap", {"--restore", "a", "--gap=-5"}, Action::UsageError, Transfer::none, "", "", {}, {}, false, false,
     "option '--gap' needs milliseconds from 0 to 60000, not '-5'"},
};

INSTANTIATE_TEST_SUITE_P(CommandLines, SetupOptionsTest, testing::ValuesIn(kSetupCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SetupOptions, KeypanelKnowsNone)
{
    for (const char* option : {"--backup=a.syx", "--list-midi", "--save-midi=hw:1,0", "--midi=hw:1,0"})
        EXPECT_EQ(parseOptions({option}, nullptr, OptionSet::keypanel).action, Action::UsageError) << option;
}

TEST(SetupOptions, KeywebTakesTheMidiPortOnly)
{
    for (const Words& arguments : {Words{"--midi", "hw:1,0"}, Words{"--midi=hw:1,0"}}) {
        const ProgramOptions options = parseOptions(arguments, nullptr, OptionSet::keyweb);
        EXPECT_EQ(options.action, Action::Run);
        EXPECT_EQ(options.midiPort, "hw:1,0");
    }
    EXPECT_EQ(parseOptions({"--midi"}, nullptr, OptionSet::keyweb).problem,
              "option '--midi' needs a MIDI port, e.g. --midi=hw:CARD=UM1,DEV=0");
    for (const char* option : {"--backup=a.syx", "--list-midi", "--save-midi=hw:1,0", "--gap=100"})
        EXPECT_EQ(parseOptions({option}, nullptr, OptionSet::keyweb).action, Action::UsageError) << option;
}

TEST(ListenOption, OnlyKeywebTakesIt)
{
    for (const Words& arguments : {Words{"--listen", "0.0.0.0:8710"}, Words{"--listen=0.0.0.0:8710"}}) {
        const ProgramOptions options = parseOptions(arguments, nullptr, OptionSet::keyweb);
        EXPECT_EQ(options.action, Action::Run);
        EXPECT_EQ(options.listenAddress, "0.0.0.0:8710");
    }
    EXPECT_EQ(parseOptions({"--listen"}, nullptr, OptionSet::keyweb).problem,
              "option '--listen' needs an address and a port, e.g. --listen=0.0.0.0:PORT");
    for (const OptionSet other : {OptionSet::keysend, OptionSet::keypanel})
        EXPECT_EQ(parseOptions({"--listen=0.0.0.0:8710"}, nullptr, other).problem,
                  "unknown option '--listen=0.0.0.0:8710'");
}

TEST(OpenOption, OnlyKeywebTakesItAndItTakesNoValue)
{
    const ProgramOptions options = parseOptions({"--listen=127.0.0.1:0", "--open"}, nullptr, OptionSet::keyweb);
    EXPECT_EQ(options.action, Action::Run);
    EXPECT_TRUE(options.openPage);
    EXPECT_FALSE(parseOptions({"--listen=127.0.0.1:0"}, nullptr, OptionSet::keyweb).openPage);
    EXPECT_EQ(parseOptions({"--open=yes"}, nullptr, OptionSet::keyweb).problem, "unknown option '--open=yes'");
    for (const OptionSet other : {OptionSet::keysend, OptionSet::keypanel})
        EXPECT_EQ(parseOptions({"--open"}, nullptr, other).problem, "unknown option '--open'");
}

TEST(ListenOption, WordsAreRefusedWhereNoneAreTaken)
{
    ProgramOptions options = parseOptions({"--listen=127.0.0.1:0", "menu"}, nullptr, OptionSet::keyweb);
    refuseWords(options, "keyweb");
    EXPECT_EQ(options.action, Action::UsageError);
    EXPECT_EQ(options.problem, "unexpected argument 'menu': keyweb takes no words");
}

} // namespace
