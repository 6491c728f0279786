#include "ProgramOptions.h"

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
    bool takesWords = true;
};

void PrintTo(const OptionCase& optionCase, std::ostream* out)
{
    *out << optionCase.name;
}

class ProgramOptionsTest : public testing::TestWithParam<OptionCase> {};

TEST_P(ProgramOptionsTest, ReadsOptionsAndWords)
{
    const OptionCase& c = GetParam();
    const ProgramOptions options = parseOptions(c.arguments, c.environmentPort, c.takesWords);
    EXPECT_EQ(options.action, c.action);
    EXPECT_EQ(options.portSpec, c.portSpec);
    EXPECT_EQ(options.portSpecSource, c.portSpecSource);
    EXPECT_EQ(options.words, c.words);
    EXPECT_EQ(options.problem, c.problem);
    EXPECT_EQ(options.scriptPath, c.scriptPath);
    EXPECT_EQ(options.verbose, c.verbose);
}

const std::string missingPort = "option '--port' needs a port, e.g. --port=/dev/parport0";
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
     std::nullopt, false, false},
    {"KeypanelEndsItsOptionsAtTheFirstWord", {"--port=ftdi", "x", "--help", "-h"}, nullptr, Action::Run, "ftdi",
     "--port", {"x", "--help", "-h"}, "", std::nullopt, false, false},
    {"KeypanelKnowsNoFile", {"--file=s"}, nullptr, Action::UsageError, "", "", {}, "unknown option '--file=s'",
     std::nullopt, false, false},
    {"KeypanelKnowsNoVerbose", {"--verbose"}, nullptr, Action::UsageError, "", "", {},
     "unknown option '--verbose'", std::nullopt, false, false},
    {"SavePortWithEquals", {"--save-port=ftdi", "menu"}, nullptr, Action::SavePort, "ftdi", "--save-port", {}, ""},
    {"SavePortAsNextArgument", {"--port", "io:0x3bc", "--save-port", "/dev/parport1", "--help"}, "/dev/parport2",
     Action::SavePort, "/dev/parport1", "--save-port", {}, ""},
    {"SavePortAfterHelp", {"--help", "--save-port=ftdi"}, nullptr, Action::Help, "", "", {}, ""},
    {"SavePortWithoutSpec", {"--save-port"}, nullptr, Action::UsageError, "", "", {},
     "option '--save-port' needs a port, e.g. --save-port=/dev/parport0"},
    {"SavePortPrefixIsNotSavePort", {"--save-ports=x"}, nullptr, Action::UsageError, "", "", {},
     "unknown option '--save-ports=x'"},
};

INSTANTIATE_TEST_SUITE_P(CommandLines, ProgramOptionsTest, testing::ValuesIn(kOptionCases),
                         [](const auto& info) { return std::string(info.param.name); });


} // namespace
