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
};

void PrintTo(const OptionCase& optionCase, std::ostream* out)
{
    *out << optionCase.name;
}

class ProgramOptionsTest : public testing::TestWithParam<OptionCase> {};

TEST_P(ProgramOptionsTest, ReadsOptionsBeforeTheFirstWord)
{
    const OptionCase& c = GetParam();
    const ProgramOptions options = parseOptions(c.arguments, c.environmentPort, true);
    EXPECT_EQ(options.action, c.action);
    EXPECT_EQ(options.portSpec, c.portSpec);
    EXPECT_EQ(options.portSpecSource, c.portSpecSource);
    EXPECT_EQ(options.words, c.words);
    EXPECT_EQ(options.problem, c.problem);
}

const std::string missingPort = "option '--port' needs a port, e.g. --port=/dev/parport0";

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
    {"ShortDashWordIsAWord", {"-h"}, nullptr, Action::Run, "", "", {"-h"}, ""},
    {"OptionsAfterTheFirstWordAreWords", {"r", "menu", "--foo", "--help", "--port=x"}, nullptr, Action::Run, "", "",
     {"r", "menu", "--foo", "--help", "--port=x"}, ""},
    {"UnknownOption", {"--foo", "menu"}, nullptr, Action::UsageError, "", "", {}, "unknown option '--foo'"},
    {"PortPrefixIsNotPort", {"--ports=x"}, nullptr, Action::UsageError, "", "", {}, "unknown option '--ports=x'"},
    {"HelpBeforeUnknown", {"--help", "--foo"}, nullptr, Action::Help, "", "", {}, ""},
    {"UnknownBeforeHelp", {"--foo", "--help"}, nullptr, Action::UsageError, "", "", {}, "unknown option '--foo'"},
    {"MissingPortAtEnd", {"--port"}, nullptr, Action::UsageError, "", "", {}, missingPort},
    {"EmptyPort", {"--port=", "menu"}, nullptr, Action::UsageError, "", "", {}, missingPort},
    {"EmptyPortArgument", {"--port", "", "menu"}, nullptr, Action::UsageError, "", "", {}, missingPort},
};

INSTANTIATE_TEST_SUITE_P(CommandLines, ProgramOptionsTest, testing::ValuesIn(kOptionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The options about words: a script and naming the keys. Only a program that
// takes words has them; for keypanel they stay what they always were.
struct WordOptionCase {
    const char* name;
    bool takesWords;
    Words arguments;
    std::optional<std::string> scriptPath;
    bool verbose;
    Words words;
    std::string problem;
};

void PrintTo(const WordOptionCase& optionCase, std::ostream* out)
{
    *out << optionCase.name;
}

class WordOptionsTest : public testing::TestWithParam<WordOptionCase> {};

TEST_P(WordOptionsTest, ReadsScriptAndVerboseOptions)
{
    const WordOptionCase& c = GetParam();
    const ProgramOptions options = parseOptions(c.arguments, nullptr, c.takesWords);
    EXPECT_EQ(options.action, c.problem.empty() ? Action::Run : Action::UsageError);
    EXPECT_EQ(options.scriptPath, c.scriptPath);
    EXPECT_EQ(options.verbose, c.verbose);
    EXPECT_EQ(options.words, c.words);
    EXPECT_EQ(options.problem, c.problem);
}

const std::string missingFile = "option '--file' needs a file, e.g. --file=setup.keysend (- for standard input)";

const WordOptionCase kWordOptionCases[] = {
    {"FileShort", true, {"-f", "setup.keysend"}, "setup.keysend", false, {}, ""},
    {"FileJoinedToItsLetter", true, {"-fsetup.keysend"}, "setup.keysend", false, {}, ""},
    {"FileWithEquals", true, {"--file=setup.keysend"}, "setup.keysend", false, {}, ""},
    {"FileAsNextArgument", true, {"--file", "setup.keysend"}, "setup.keysend", false, {}, ""},
    {"FileFromStandardInput", true, {"-f", "-"}, "-", false, {}, ""},
    {"VerboseAndFileGrouped", true, {"-vf", "setup.keysend"}, "setup.keysend", true, {}, ""},
    {"FileAmongOtherOptions", true, {"--port", "/dev/parport1", "--verbose", "--file", "s", "--"}, "s", true, {},
     ""},
    {"VerboseWithWords", true, {"-v", "r", "menu"}, std::nullopt, true, {"r", "menu"}, ""},
    {"VerboseLong", true, {"--verbose", "menu"}, std::nullopt, true, {"menu"}, ""},
    {"FileAfterTheFirstWordIsAWord", true, {"menu", "-f", "s"}, std::nullopt, false, {"menu", "-f", "s"}, ""},
    {"FileAfterDoubleDashIsAWord", true, {"--", "-f", "-v"}, std::nullopt, false, {"-f", "-v"}, ""},
    {"OtherDashWordsStayWords", true, {"-x", "-"}, std::nullopt, false, {"-x", "-"}, ""},
    {"FileMissing", true, {"-v", "-f"}, std::nullopt, false, {}, missingFile},
    {"FileEmpty", true, {"--file=", "menu"}, std::nullopt, false, {}, missingFile},
    {"FileTwice", true, {"-f", "a", "--file=b"}, std::nullopt, false, {},
     "option '--file' given twice; a run takes one script"},
    {"WordsAfterTheFile", true, {"-f", "s", "--", "menu"}, std::nullopt, false, {},
     "unexpected word 'menu': with --file the words come from the file"},
    {"UnknownLetterInAGroup", true, {"-vx"}, std::nullopt, false, {}, "unknown option '-x'"},
    {"KeypanelTakesShortOnesAsWords", false, {"-f", "s", "-v"}, std::nullopt, false, {"-f", "s", "-v"}, ""},
    {"KeypanelKnowsNoFile", false, {"--file=s"}, std::nullopt, false, {}, "unknown option '--file=s'"},
    {"KeypanelKnowsNoVerbose", false, {"--verbose"}, std::nullopt, false, {}, "unknown option '--verbose'"},
};

INSTANTIATE_TEST_SUITE_P(CommandLines, WordOptionsTest, testing::ValuesIn(kWordOptionCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
