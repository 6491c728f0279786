// keysend-sim -f as a user runs a script: checked whole, then run line by line
// on one port exactly as the lines would run one by one.

#include "KeyWords.h"
#include "ProgramRun.h"
#include "Trace.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

namespace {

const std::string keysend = KEYSEND_SIM_PATH;
const std::string exampleScript = EXAMPLES_DIR "/rehearsal.keysend";

const std::string wayBackText = "PREV PREV PREV ENTER PREV ENTER PREV PREV PREV PREV  ENTER";

std::string writeScript(const ScratchDirectory& scratch, const std::string& text)
{
    const std::string path = scratch.path("setup.keysend");
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The bytes written, without their times: what the PMC10 receives.
std::vector<unsigned> bytesOf(const std::vector<PortWrite>& writes)
{
    std::vector<unsigned> bytes;
    for (const PortWrite& write : writes)
        bytes.push_back(write.value);
    return bytes;
}

struct TracedRun {
    ProgramResult result;
    std::vector<PortWrite> writes;
};

TracedRun runTraced(const std::vector<std::string>& arguments, const std::optional<std::string>& input,
                    std::map<std::string, std::string> environment = {})
{
    ScratchDirectory traceFolder;
    environment["PMC10_SIM_TRACE"] = traceFolder.path("trace");
    ProgramResult result = runProgram({keysend, arguments, environment, input});
    return {result, parseTrace(readFile(traceFolder.path("trace")))};
}

std::vector<std::vector<std::string>> wordsOfLines(const std::string& script)
{
    std::vector<std::vector<std::string>> lines;
    std::istringstream text(script);
    for (std::string line; std::getline(text, line);) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::vector<std::string> lineWords;
        for (std::string word; words >> word;)
            lineWords.push_back(word);
        if (!lineWords.empty())
            lines.push_back(lineWords);
    }
    return lines;
}

struct GoodScript {
    const char* name;
    std::string text;
    std::string input; // standard input of every run, for the calibration
};

void PrintTo(const GoodScript& c, std::ostream* os)
{
    *os << c.name;
}

class GoodScripts : public ::testing::TestWithParam<GoodScript> {};

// The script's run equals its lines run one by one: the same bytes on the
// port in the same order, the same output, and no complaint.
TEST_P(GoodScripts, RunAsTheirLinesRunOneByOne)
{
    const GoodScript& c = GetParam();
    ScratchDirectory scratch;
    const TracedRun script = runTraced({"-f", writeScript(scratch, c.text)}, c.input);

    std::vector<unsigned> bytes;
    std::string output;
    std::string errors;
    for (const std::vector<std::string>& words : wordsOfLines(c.text)) {
        const TracedRun line = runTraced(words, c.input);
        ASSERT_EQ(line.result.status, 0);
        const std::vector<unsigned> lineBytes = bytesOf(line.writes);
        bytes.insert(bytes.end(), lineBytes.begin(), lineBytes.end());
        output += line.result.output;
        errors += line.result.errors;
    }
    EXPECT_EQ(script.result.status, 0);
    EXPECT_EQ(script.result.errors, "");
    EXPECT_EQ(errors, "");
    EXPECT_EQ(script.result.output, output);
    EXPECT_EQ(bytesOf(script.writes), bytes);
    EXPECT_FALSE(bytes.empty());
}

const GoodScript goodScripts[] = {
    {"TheReadmeExample", readFile(exampleScript), ""},
    {"WordsCommentsAndBlankLines",
     "#!/usr/bin/keysend -f\n"
     "menu next   Enter\n"
     "\n"
     "   # a note of its own\n"
     "r editpatchname\n"
     "rd editbankname # a note after the words\n"
     "\t0xfb\n",
     ""},
    {"PedalCalibrationInSteps", "startcalibratepedal 2\nenter\nenter\nendcalibratepedal2\n", ""},
    {"DialogueAndListings", "calibratepedal 1\ncommands\ncable\npmcchannel 16", "ok\nok\n"},
    {"WayBackAlone", "r\n", ""},
    {"WindowsLineEnds", "menu\r\nr enter\r\n", ""},
};
INSTANTIATE_TEST_SUITE_P(Scripts, GoodScripts, ::testing::ValuesIn(goodScripts),
                         [](const auto& info) { return info.param.name; });

struct ScriptCase {
    const char* name;
    std::vector<std::string> options; // before -f SCRIPT
    std::string script;
    int status;
    std::string output;
    std::string errors; // @SCRIPT@ stands for the script's path
    std::string strokes;
    std::map<std::string, std::string> environment = {};
    std::optional<std::string> input = "";
};

void PrintTo(const ScriptCase& c, std::ostream* os)
{
    *os << c.name;
}

class Scripts : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(Scripts, RunAsAUserSeesThem)
{
    const ScriptCase& c = GetParam();
    ScratchDirectory scratch;
    const std::string path = writeScript(scratch, c.script);
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), {"-f", path});
    const TracedRun run = runTraced(arguments, c.input, c.environment);

    EXPECT_EQ(run.result.status, c.status);
    EXPECT_EQ(run.result.output, c.output);
    EXPECT_EQ(run.result.errors, std::regex_replace(c.errors, std::regex("@SCRIPT@"), path));
    EXPECT_EQ(strokesOf(run.writes), c.strokes);
}

const std::string everyProblem = "@SCRIPT@:1: unknown command: <FOO>\n"
                                 "@SCRIPT@:1: unknown command: <BAR>\n"
                                 "@SCRIPT@:2: pmcchannel needs a channel number from 1 to 16 after it\n"
                                 "@SCRIPT@:3: PmcChannel needs a channel number from 1 to 16, not 17\n"
                                 "@SCRIPT@:4: pmcchannel needs a channel number from 1 to 16, not 12abc\n"
                                 "@SCRIPT@:5: calibratepedal needs a pedal number, 1 or 2, not 3\n"
                                 "@SCRIPT@:6: startcalibratepedal needs a pedal number, 1 or 2 after it\n"
                                 "@SCRIPT@:7: cable must be the first word of its line\n"
                                 "@SCRIPT@:8: r must be the first word of its line\n"
                                 "@SCRIPT@:9: RD must be the first word of its line\n"
                                 "@SCRIPT@:10: commands takes no more words: extra\n"
                                 "@SCRIPT@:11: pmcchannel 5 takes no more words: menu next\n"
                                 "@SCRIPT@:13: unknown command: <0X00>\n"
                                 "@SCRIPT@:13: unknown command: <0X>\n";

const std::string lostAfter14 = "keysend-sim: lost the port sim: the simulated port was told to fail after 14 "
                                "writes (PMC10_SIM_LOSE_AFTER)\n"
                                "keysend-sim: the run stopped there; the PMC10 may have been left on any page\n";

// Many lines of one unknown word: the problems a file gives, listed.
std::string unknownWordLines(int count)
{
    std::string lines;
    for (int line = 0; line < count; ++line)
        lines += "foo\n";
    return lines;
}

std::string unknownWordProblems(int count)
{
    std::string problems;
    for (int line = 1; line <= count; ++line)
        problems += "@SCRIPT@:" + std::to_string(line) + ": unknown command: <FOO>\n";
    return problems;
}

const ScriptCase scriptCases[] = {
    {"TypoOnTheLastLinePressesNothing", {}, "pmcchannel 5\nr editpatchname\nr editpatchnam\n", 2, "",
     "@SCRIPT@:3: unknown command: <EDITPATCHNAM>\n", ""},
    {"EveryProblemIsReported", {},
     "menu foo bar\npmcchannel\nPmcChannel 17\npmcchannel 12abc\ncalibratepedal 3\nstartcalibratepedal\n"
     "menu cable\nmenu r\nr RD menu\ncommands extra\npmcchannel 5 menu next\n# fine: 0x00\n0x00 0X\n",
     2, "", everyProblem, ""},
    {"EmptyFile", {}, "", 0, "", "", ""},
    // As Windows editors save a file.
    {"ByteOrderMarkSkipped", {}, "\xEF\xBB\xBFmenu\r\nenter\r\n", 0, "", "", "fb f3"},
    {"HashInsideAWordBeginsNoComment", {}, "menu#next\nenter\t#!\n", 2, "",
     "@SCRIPT@:1: unknown command: <MENU#NEXT>\n", ""},
    {"NulByteMakesItNoText", {}, std::string("menu\n\0\x01\x02" "enter\n", 14), 2, "",
     "keysend-sim: @SCRIPT@: not a text file\n", ""},
    {"TwentyProblemsListedThenCounted", {}, unknownWordLines(20) + "menu\n" + unknownWordLines(5), 2, "",
     unknownWordProblems(20) + "@SCRIPT@: 5 more problems not listed\n", ""},
    {"LongWordShortened", {}, "menu " + std::string(300, 'x') + "\npmcchannel " + std::string(120, '1') + "\n", 2,
     "",
     "@SCRIPT@:1: unknown command: <" + std::string(100, 'X') + "...>\n"
     "@SCRIPT@:2: pmcchannel needs a channel number from 1 to 16, not " + std::string(100, '1') + "...\n", ""},
    {"CommentsAndBlankLinesOnly", {}, "#!/usr/bin/keysend -f\n\n   # a note\n\t\n", 0, "", "", ""},
    {"VerboseNamesTheLineAndEachKey", {"-v"}, "# a walk\nr editpatchname\n", 0, "",
     "@SCRIPT@:2: r editpatchname\nMENU\nENTER\nNEXT\nPREV\nPREV\nENTER\nPREV\nENTER\n",
     codesOf("MENU ENTER NEXT") + " pause " + codesOf("PREV PREV ENTER PREV ENTER")},
    {"VerboseNamesTheDigitOfAChannel", {"--verbose"}, "pmcchannel 5\n", 0, "PMCCHANNEL 5\n" + wayBackText,
     "@SCRIPT@:1: pmcchannel 5\nMENU\nMENU\nMENU\nMENU\nENTER\nENTER\nNEXT\nNEXT\n5\n"
     "PREV\nPREV\nPREV\nENTER\nPREV\nENTER\nPREV\nPREV\nPREV\nPREV\nENTER\n",
     codesOf("MENU×4 ENTER×2 NEXT×2 5") + " pause " + codesOf("PREV×3 ENTER PREV ENTER PREV×4 ENTER")},
    // Six writes for the first line, eight more get through on the second.
    {"LostPortNamesTheLine", {}, "menu\nr editpatchname\nmenu\n", 3, "",
     lostAfter14 + "@SCRIPT@:2: the run stopped on this line: r editpatchname\n", "fb fb ?ff ?f3",
     {{"PMC10_SIM_LOSE_AFTER", "14"}}},
    {"NoPortRunsNoLine", {}, "cable\nmenu\n", 1, "",
     "Error during initialization of WinIo.\n"
     "keysend-sim: the simulated port was told to fail (PMC10_SIM_FAIL=1)\n",
     "", {{"PMC10_SIM_FAIL", "1"}}},
    {"DialogueFromAFileReadsStandardInput", {}, "calibratepedal 1\nr menu\n", 0,
     "Place pedal 1 down, then\ntype \"ok\" followed by return key when done.\n"
     "Place pedal 1 up, then\ntype \"ok\" followed by return key when done.\ndone.\n",
     "",
     codesOf("MENU×4 ENTER NEXT×7 ENTER NEXT×4 ENTER") + " f3 f3 " + codesOf("PREV×5 ENTER PREV×8 ENTER PREV×4 ENTER")
         + " fb pause " + codesOf("PREV ENTER"),
     {}, "ok\nok\n"},
};
INSTANTIATE_TEST_SUITE_P(Scripts, Scripts, ::testing::ValuesIn(scriptCases),
                         [](const auto& info) { return info.param.name; });

struct InputCase {
    const char* name;
    std::string input;
    int status;
    std::string errors;
    std::string strokes;
};

void PrintTo(const InputCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScriptFromStandardInput : public ::testing::TestWithParam<InputCase> {};

TEST_P(ScriptFromStandardInput, IsNamedStdinInMessages)
{
    const InputCase& c = GetParam();
    const TracedRun run = runTraced({"--file", "-"}, c.input);
    EXPECT_EQ(run.result.status, c.status);
    EXPECT_EQ(run.result.output, "");
    EXPECT_EQ(run.result.errors, c.errors);
    EXPECT_EQ(strokesOf(run.writes), c.strokes);
}

// The dialogue would read its answers from the script itself, which is over
// by then: the pedal would be set without the user, so it is refused.
INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptFromStandardInput,
    ::testing::Values(InputCase{"Runs", "menu\nenter # in\n", 0, "", "fb f3"},
                      InputCase{"ProblemsNamed", "menu\nmenux\n", 2, "<stdin>:2: unknown command: <MENUX>\n", ""},
                      InputCase{"NoDialogue", "calibratepedal 1\nok\nok\n", 2,
                                "<stdin>:1: calibratepedal reads its answers from standard input, which holds the "
                                "script: give the script as a file, or use startcalibratepedal\n"
                                "<stdin>:2: unknown command: <OK>\n<stdin>:3: unknown command: <OK>\n",
                                ""}),
    [](const auto& info) { return info.param.name; });

TEST(ScriptFile, ThatCannotBeReadIsAUsageError)
{
    ScratchDirectory scratch;
    const std::string missing = scratch.path("missing.keysend");
    const TracedRun absent = runTraced({"-f", missing}, "");
    EXPECT_EQ(absent.result.status, 2);
    EXPECT_EQ(absent.result.errors, "keysend-sim: cannot read " + missing + ": No such file or directory\n");
    EXPECT_TRUE(absent.writes.empty());

    const TracedRun folder = runTraced({"-f", scratch.path("")}, "");
    EXPECT_EQ(folder.result.status, 2);
    EXPECT_EQ(folder.result.errors, "keysend-sim: cannot read " + scratch.path("") + ": Is a directory\n");
}

// A program given by mistake is one error, not a line for each of its words.
TEST(ScriptFile, ThatIsAProgramIsOneError)
{
    const TracedRun run = runTraced({"-f", keysend}, "");
    EXPECT_EQ(run.result.status, 2);
    EXPECT_EQ(run.result.errors, "keysend-sim: " + keysend + ": not a text file\n");
    EXPECT_EQ(run.result.output, "");
    EXPECT_TRUE(run.writes.empty());
}

// The kernel runs "#!/path/keysend-sim -f" scripts as keysend-sim -f SCRIPT.
TEST(ScriptFile, WithItsFirstLineRunsAsAProgram)
{
    ScratchDirectory scratch;
    std::string text = readFile(exampleScript);
    text.replace(0, text.find('\n'), "#!" + keysend + " -f");
    const std::string path = writeScript(scratch, text);
    std::filesystem::permissions(path, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);

    const ProgramResult direct = runProgram({path, {}, {{"PMC10_SIM_TRACE", scratch.path("direct")}}, ""});
    const TracedRun viaOption = runTraced({"-f", exampleScript}, "");
    EXPECT_EQ(direct.status, 0);
    EXPECT_EQ(direct.errors, "");
    EXPECT_EQ(direct.output, viaOption.result.output);
    EXPECT_EQ(bytesOf(parseTrace(readFile(scratch.path("direct")))), bytesOf(viaOption.writes));
}

// A signal after the first line names the second, leaves the lines idle and
// runs no more of the script.
TEST(ScriptInterrupted, SaysWhichLineWasBeingRun)
{
    ScratchDirectory scratch;
    const std::string path = writeScript(scratch, "menu\nexitmiscsetup\nmenu\n");
    const std::string trace = scratch.path("trace");
    RunningProgram running({keysend, {"-f", path}, {{"PMC10_SIM_TRACE", trace}}, ""});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Wait for a key held on the second line: past the six writes of the first.
    while (std::chrono::steady_clock::now() < deadline) {
        const std::vector<PortWrite> writes = parseTrace(readFile(trace));
        if (writes.size() >= 6 + 14 && writes.back().value != 0xFF)
            break;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    running.signal(SIGTERM);
    const ProgramResult result = running.finish();

    EXPECT_EQ(result.status, 128 + SIGTERM);
    EXPECT_EQ(result.errors, path + ":2: the run stopped on this line: exitmiscsetup\n");
    const std::vector<PortWrite> writes = parseTrace(readFile(trace));
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.back().value, 0xFFu);
    EXPECT_LT(writes.size(), 6u + 19u * 6u) << "the second line ran to its end";
}

} // namespace
