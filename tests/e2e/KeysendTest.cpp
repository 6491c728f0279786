#include "KeyWords.h"
#include "ProgramRun.h"
#include "Trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <sstream>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string keysend = KEYSEND_SIM_PATH;
const std::string keysend_real = KEYSEND_PATH;
const std::string expectedDir = EXPECTED_DIR;

constexpr long long holdMicros = 15000;
constexpr long long pauseMicros = 500000;

const std::string wayBackText = "PREV PREV PREV ENTER PREV ENTER PREV PREV PREV PREV  ENTER";
const std::string channelWalk = codesOf("MENU×4 ENTER×2 NEXT×2");
const std::string channelWalkBack = "pause " + codesOf("PREV×3 ENTER PREV ENTER PREV×4 ENTER");
const std::string startPedal1 = codesOf("MENU×4 ENTER NEXT×7 ENTER NEXT×4 ENTER");
const std::string startPedal2 = codesOf("MENU×4 ENTER NEXT×7 ENTER NEXT×5 ENTER");
const std::string endPedal1 = codesOf("PREV×5 ENTER PREV×8 ENTER PREV×4 ENTER");
const std::string dialogue = "Place pedal 1 down, then\n"
                             "type \"ok\" followed by return key when done.\n"
                             "Place pedal 1 up, then\n"
                             "type \"ok\" followed by return key when done.\n"
                             "done.\n";

std::string warning(const std::string& word)
{
    return "WARNING: unknown command: <" + word + ">\n";
}

// The script's explanation of a word given after the first.
std::string notFirst(const std::string& word)
{
    return "keysend-sim: " + word + " must be the first word of its line\n";
}

// What a command line refused before any key ends with.
std::string refused(const std::string& problems)
{
    return problems + "keysend-sim: nothing was pressed\n";
}

std::string expectedFile(const std::string& name)
{
    return readFile(expectedDir + "/" + name);
}

// The listing as it always was, then the lines that mark the words that
// change the PMC10's stored setup.
const std::string commandsListing = expectedFile("commands.txt")
    + "  These change the PMC10's stored setup (back it up first: --backup FILE):\n"
      "  RESETCOMPLETE is a factory reset that erases every patch, bank and set;\n"
      "  EXPNDCOMPLETE and SHRNKCOMPLETE change how its memory is divided.\n";

struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::optional<std::string> input;
    int status;
    std::string output;
    std::string errors;
    std::string strokes;
    std::map<std::string, std::string> environment = {};
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// Runs keysend-sim with a trace file and checks everything a user would see.
class Keysend : public ::testing::TestWithParam<Case> {};

TEST_P(Keysend, RunsAsAUserSeesIt)
{
    const Case& c = GetParam();
    ScratchDirectory scratch;
    const std::string trace = scratch.path("trace");
    std::map<std::string, std::string> environment = c.environment;
    environment["PMC10_SIM_TRACE"] = trace;
    const ProgramResult result = runProgram({keysend, c.arguments, environment, c.input});

    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(result.errors, c.errors);
    const std::vector<PortWrite> writes = parseTrace(readFile(trace));
    EXPECT_EQ(strokesOf(writes), c.strokes);
    EXPECT_EQ(shortestIntervalFault(writes, holdMicros, pauseMicros), "");
    if (c.status == 2) {
        EXPECT_FALSE(std::filesystem::exists(trace)) << "a usage error opened the port";
    }
}

const Case sendingCases[] = {
    {"KeyWordsInOrder", {"menu", "next", "enter"}, "", 0, "", "", "fb fb f3"},
    {"HexBytes", {"0xfb", "0XF7", "0x05", "0x5"}, "", 0, "", "", "fb f7 05 05"},
    {"CompoundWord", {"editpatchname"}, "", 0, "", "", codesOf("MENU ENTER NEXT")},
    {"DeepestCompoundWord", {"ENDCALIBRATEPEDAL2"}, "", 0, "", "", codesOf("PREV×6 ENTER PREV×8 ENTER PREV×4 ENTER")},
    {"DoubledBlankInExpansion", {"endmididatadumpcomplete"}, "", 0, "", "",
     codesOf("PREV×6 ENTER PREV ENTER PREV×4 ENTER")},
    {"RecordAndWalkBack", {"r", "editpatchname"}, "", 0, "", "",
     codesOf("MENU ENTER NEXT") + " pause " + codesOf("PREV PREV ENTER PREV ENTER")},
    {"RecordOneKey", {"r", "menu"}, "", 0, "", "", "fb pause " + codesOf("PREV ENTER")},
    {"RecordAndDisplay", {"Rd", "menu"}, "", 0, "PREV  ENTER", "", "fb pause " + codesOf("PREV ENTER")},
    {"RecordNothing", {"r"}, "", 0, "", "", "pause f3"},
};
INSTANTIATE_TEST_SUITE_P(Sending, Keysend, ::testing::ValuesIn(sendingCases),
                         [](const auto& info) { return info.param.name; });

const std::string promptDown = "Place pedal 1 down, then\ntype \"ok\" followed by return key when done.\n";
const std::string promptUp = "Place pedal 1 up, then\ntype \"ok\" followed by return key when done.\n";

std::string unanswered(const std::string& pedal)
{
    return "keysend-sim: the calibration stopped without an answer (standard input ended); nothing more was "
           "pressed\n"
           "keysend-sim: the PMC10 is left on the calibration page of pedal "
        + pedal + ": finish it with its keys, or with keysend-sim endcalibratepedal" + pedal + "\n";
}

const Case specialCases[] = {
    {"Commands", {"commands"}, "", 0, commandsListing, "", ""},
    // A word that only prints ignores the words after it.
    {"CommandsIgnoresTheRest", {"commands", "extra"}, "", 0, commandsListing, "", ""},
    {"CableIgnoresTheRest", {"cable", "menu", "foo"}, "", 0, expectedFile("cable.txt"), "", ""},
    {"Cable", {"Cable"}, "", 0, expectedFile("cable.txt"), "", ""},
    {"Channel5", {"pmcchannel", "5"}, "", 0, "PMCCHANNEL 5\n" + wayBackText, "",
     channelWalk + " " + codesOf("5") + " " + channelWalkBack},
    {"Channel16", {"PMCCHANNEL", "16"}, "", 0, "PMCCHANNEL 16\n" + wayBackText, "",
     channelWalk + " " + codesOf("1 6") + " " + channelWalkBack},
    {"ChannelWithLeadingZeros", {"pmcchannel", "007"}, "", 0, "PMCCHANNEL 7\n" + wayBackText, "",
     channelWalk + " " + codesOf("7") + " " + channelWalkBack},
    {"Calibrate", {"calibratepedal", "1"}, "ok\nok\n", 0, dialogue, "", startPedal1 + " f3 f3 " + endPedal1},
    {"CalibrateSkipsEmptyLines", {"calibratepedal", "1"}, "\nok\n\nx\n", 0, dialogue, "",
     startPedal1 + " f3 f3 " + endPedal1},
    {"StartCalibration", {"startcalibratepedal", "2"}, "", 0, "", "", startPedal2},
    // Input that ends before an answer leaves the PMC10 on the calibration
    // page: the ENTER that would store a position nobody set is not pressed.
    {"CalibrationInputEmpty", {"calibratepedal", "1"}, "", 1, promptDown, unanswered("1"), startPedal1},
    {"CalibrationInputClosed", {"calibratepedal", "1"}, std::nullopt, 1, promptDown, unanswered("1"), startPedal1},
    {"CalibrationInputBlank", {"calibratepedal", "1"}, "\n \n", 1, promptDown, unanswered("1"), startPedal1},
    {"CalibrationInputEndsBeforeTheSecondAnswer", {"calibratepedal", "1"}, "ok\n", 1, promptDown + promptUp,
     unanswered("1"), startPedal1 + " f3"},
    {"CalibrationOfPedal2InputEnds", {"calibratepedal", "2"}, "", 1,
     "Place pedal 2 down, then\ntype \"ok\" followed by return key when done.\n", unanswered("2"), startPedal2},
};
INSTANTIATE_TEST_SUITE_P(SpecialWords, Keysend, ::testing::ValuesIn(specialCases),
                         [](const auto& info) { return info.param.name; });

std::string usageError(const std::string& problem)
{
    return "keysend-sim: " + problem + " (see keysend-sim --help)\n";
}

const std::string unknownPort = "unknown port \"lpt1\"; a port is one of: /dev/parportN, io:0xADDR, ftdi[:DESC], gpio:CHIP:L0,L1,L2,L3";
const std::string lostAfter8 = "keysend-sim: lost the port sim: the simulated port was told to fail after 8 writes "
                               "(PMC10_SIM_LOSE_AFTER)\n"
                               "keysend-sim: the run stopped there; the PMC10 may have been left on any page\n";

const Case optionCases[] = {
    {"Version", {"--version", "menu"}, "", 0, "keysend-sim 1.1.0\n", "", ""},
    {"ListPorts", {"--list-ports"}, "", 0, "(simulated)  the simulated port  <- used (no port named)\n",
     "only the simulated port is used here; the programs without -sim list the ports of this machine\n", ""},
    {"ListPortsThenPort", {"--list-ports", "--port", "ftdi"}, "", 0,
     "(simulated)  the simulated port, in place of ftdi  <- used (from --port)\n",
     "only the simulated port is used here; the programs without -sim list the ports of this machine\n", ""},
    {"UnknownOption", {"--prot", "menu"}, "", 2, "", usageError("unknown option '--prot'"), ""},
    {"MissingPort", {"--port"}, "", 2, "", usageError("option '--port' needs a port, e.g. --port=/dev/parport0"), ""},
    {"UnknownPortForm", {"--port=lpt1", "menu"}, "", 2, "", usageError("--port: " + unknownPort), ""},
    {"BadPortInEnvironment", {"menu"}, "", 2, "", usageError("KEYSEND_PORT: " + unknownPort), "",
     {{"KEYSEND_PORT", "lpt1"}}},
    {"PortOptionOverridesEnvironment", {"--port", "/dev/parport1", "menu"}, "", 0, "", "", "fb",
     {{"KEYSEND_PORT", "lpt1"}}},
    {"DashIsTheBankKey", {"--port=io:0x3bc", "-"}, "", 0, "", "", "fd"},
    {"OptionAfterAWord", {"menu", "--port", "/dev/parport1", "next"}, "", 0, "", "", "fb fb",
     {{"KEYSEND_PORT", "lpt1"}}},
    {"ShortOptionAfterTheWords", {"r", "menu", "-v"}, "", 0, "", "MENU\nPREV\nENTER\n",
     "fb pause " + codesOf("PREV ENTER")},
    {"DoubleDashThenDashWords", {"--port=io:0x3bc", "--", "-", "menu"}, "", 0, "", "", "fd fb"},
    {"OptionsWithoutWords", {"--port", "/dev/parport0"}, "", 2,
     std::regex_replace(expectedFile("usage.txt"), std::regex("@PROGRAM@"), keysend), "", ""},
    // Eight writes get through: one stroke, and the next key pressed.
    {"LostPortStopsAtOnce", {"r", "editpatchname"}, "", 3, "", lostAfter8, "fb ?ff ?f3",
     {{"PMC10_SIM_LOSE_AFTER", "8"}}},
    {"LostPortEndsTheChannelWalk", {"pmcchannel", "5"}, "", 3, "PMCCHANNEL 5\n", lostAfter8, "fb ?ff ?fb",
     {{"PMC10_SIM_LOSE_AFTER", "8"}}},
    {"LostPortEndsTheCalibrationDialogue", {"calibratepedal", "1"}, "ok\nok\n", 3, "", lostAfter8, "fb ?ff ?fb",
     {{"PMC10_SIM_LOSE_AFTER", "8"}}},
};
INSTANTIATE_TEST_SUITE_P(Options, Keysend, ::testing::ValuesIn(optionCases),
                         [](const auto& info) { return info.param.name; });

// Nothing on the command line presses a key unless all of it can be sent:
// every problem is named as keysend always named it, and the port is never
// opened.
const Case refusedCases[] = {
    {"TypoFirst", {"menux", "next"}, "", 2, "", refused(warning("MENUX")), ""},
    {"TypoInTheMiddle", {"menu", "nxt", "enter"}, "", 2, "", refused(warning("NXT")), ""},
    {"TypoLast", {"menu", "next", "entr"}, "", 2, "", refused(warning("ENTR")), ""},
    {"TypoAfterR", {"r", "editpatchnam"}, "", 2, "", refused(warning("EDITPATCHNAM")), ""},
    {"TyposAfterRd", {"Rd", "menu", "foo", "next", "bar"}, "", 2, "", refused(warning("FOO") + warning("BAR")), ""},
    {"TypoWithVerboseNamesNoKey", {"-v", "resetcomplete", "entr"}, "", 2, "", refused(warning("ENTR")), ""},
    {"UnknownWordsAndHexZero", {"foo", "menu", "0x00", "0X"}, "", 2, "",
     refused(warning("FOO") + warning("0X00") + warning("0X")), ""},
    // A hex byte is the whole word: nothing is read from a longer one.
    {"HexWordsBeyondTheByte", {"0x1g", "0xfb0", "0xfff", "0x1fb"}, "", 2, "",
     refused(warning("0X1G") + warning("0XFB0") + warning("0XFFF") + warning("0X1FB")), ""},
    {"QuotedWordsAreOneWord", {"menu next"}, "", 2, "", refused(warning("MENU NEXT")), ""},
    {"NoPedal3Words", {"setupexprpedl3enter", "endcalibratepedal3"}, "", 2, "",
     refused(warning("SETUPEXPRPEDL3ENTER") + warning("ENDCALIBRATEPEDAL3")), ""},
    // The warning stays as scripts may parse it; the line after it says why.
    {"RecordWordOnlyFirst", {"menu", "r", "editpatchname"}, "", 2, "", refused(warning("R") + notFirst("r")), ""},
    {"RecordAndDisplayWordOnlyFirst", {"menu", "Rd"}, "", 2, "", refused(warning("RD") + notFirst("Rd")), ""},
    {"SpecialWordOnlyFirst", {"r", "menu", "cable", "pmcchannel", "5"}, "", 2, "",
     refused(warning("CABLE") + notFirst("cable") + warning("PMCCHANNEL") + notFirst("pmcchannel")), ""},
    {"ChannelWordOnlyFirst", {"menu", "pmcchannel", "5"}, "", 2, "",
     refused(warning("PMCCHANNEL") + notFirst("pmcchannel")), ""},
    {"NearlySpecialWords", {"cables", "command"}, "", 2, "", refused(warning("CABLES") + warning("COMMAND")), ""},
    {"AfterDoubleDashAnOptionIsAWord", {"menu", "--", "--help"}, "", 2, "", refused(warning("--HELP")), ""},
    {"UnknownOptionAfterAWord", {"r", "menu", "--foo"}, "", 2, "", usageError("unknown option '--foo'"), ""},
    {"UnknownSingleDashOption", {"menu", "-x"}, "", 2, "", usageError("unknown option '-x'"), ""},
    {"ChannelMissing", {"pmcchannel"}, "", 2, "",
     refused("keysend-sim: pmcchannel needs a channel number from 1 to 16 as its second argument\n"), ""},
    {"ChannelZero", {"pmcchannel", "0"}, "", 2, "PMCCHANNEL 0\n",
     refused("Pmc10::setPmc10Channel called with invalid channel : <0>\n"
             "keysend-sim: pmcchannel needs a channel number from 1 to 16, not 0\n"),
     ""},
    {"ChannelTooHigh", {"pmcchannel", "17"}, "", 2, "PMCCHANNEL 17\n",
     refused("Pmc10::setPmc10Channel called with invalid channel : <17>\n"
             "keysend-sim: pmcchannel needs a channel number from 1 to 16, not 17\n"),
     ""},
    {"ChannelInWords", {"pmcchannel", "five"}, "", 2, "",
     refused("keysend-sim: pmcchannel needs a channel number from 1 to 16, not five\n"), ""},
    {"ChannelWithLettersAfter", {"pmcchannel", "12abc"}, "", 2, "",
     refused("keysend-sim: pmcchannel needs a channel number from 1 to 16, not 12abc\n"), ""},
    {"ChannelWithPlus", {"pmcchannel", "+3"}, "", 2, "",
     refused("keysend-sim: pmcchannel needs a channel number from 1 to 16, not +3\n"), ""},
    {"ChannelNegative", {"pmcchannel", "--", "-1"}, "", 2, "",
     refused("keysend-sim: pmcchannel needs a channel number from 1 to 16, not -1\n"), ""},
    {"ChannelBeyond32Bits", {"pmcchannel", "4294967301"}, "", 2, "",
     refused("keysend-sim: pmcchannel needs a channel number from 1 to 16, not 4294967301\n"), ""},
    {"ChannelDashIsAnOption", {"pmcchannel", "-1"}, "", 2, "", usageError("unknown option '-1'"), ""},
    {"ChannelThenWords", {"pmcchannel", "5", "menu"}, "", 2, "",
     refused("keysend-sim: pmcchannel 5 takes no more words: menu\n"), ""},
    {"PedalMissing", {"calibratepedal"}, "", 2, "",
     refused("keysend-sim: calibratepedal needs a pedal number, 1 or 2 as its second argument\n"), ""},
    {"Pedal3", {"calibratepedal", "3"}, "ok\nok\n", 2, "",
     refused("Pmc10::calibratePedal called with invalid pedal : <3>\n"
             "keysend-sim: calibratepedal needs a pedal number, 1 or 2, not 3\n"),
     ""},
    {"Pedal0ToStart", {"startcalibratepedal", "0"}, "", 2, "",
     refused("Pmc10::calibratePedal called with invalid pedal : <0>\n"
             "keysend-sim: startcalibratepedal needs a pedal number, 1 or 2, not 0\n"),
     ""},
    {"PedalInWords", {"calibratepedal", "one"}, "ok\nok\n", 2, "",
     refused("keysend-sim: calibratepedal needs a pedal number, 1 or 2, not one\n"), ""},
    {"PedalThenWords", {"startcalibratepedal", "1", "enter"}, "", 2, "",
     refused("keysend-sim: startcalibratepedal 1 takes no more words: enter\n"), ""},
    {"PedalMissingToStart", {"StartCalibratePedal"}, "", 2, "",
     refused("keysend-sim: StartCalibratePedal needs a pedal number, 1 or 2 as its second argument\n"), ""},
};
INSTANTIATE_TEST_SUITE_P(Refused, Keysend, ::testing::ValuesIn(refusedCases),
                         [](const auto& info) { return info.param.name; });

// A setup file that cannot be read or written is refused as a missing one is,
// before any MIDI port, key or question.
enum class SetupFile { missing, folder, fifo, unreadable, readFails };

struct SetupFileCase {
    const char* name;
    std::vector<std::string> options; // before the file's path
    SetupFile file;
    std::string refusal;              // after "keysend-sim: ", with @FILE@ for the path
};

void PrintTo(const SetupFileCase& c, std::ostream* os)
{
    *os << c.name;
}

class KeysendSetupFile : public ::testing::TestWithParam<SetupFileCase> {};

TEST_P(KeysendSetupFile, IsRefusedWithItsReason)
{
    const SetupFileCase& c = GetParam();
    ScratchDirectory scratch;
    std::string path = scratch.path("pmc10.syx");
    switch (c.file) {
    case SetupFile::missing:
        break;
    case SetupFile::folder:
        std::filesystem::create_directory(path);
        break;
    case SetupFile::fifo:
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        break;
    case SetupFile::unreadable:
        if (geteuid() == 0)
            GTEST_SKIP() << "root reads any file";
        std::ofstream(path) << "\xF0\x01\xF7";
        std::filesystem::permissions(path, std::filesystem::perms::none);
        break;
    case SetupFile::readFails:
        // Opens as a regular file, and reading its start fails even for root.
        path = "/proc/self/mem";
        break;
    }
    std::vector<std::string> arguments = c.options;
    arguments.push_back(path);
    const ProgramResult result = runProgram({keysend, arguments, {{"PMC10_SIM_TRACE", scratch.path("trace")}}, ""});
    EXPECT_EQ(result.status, 8);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors, "keysend-sim: " + std::regex_replace(c.refusal, std::regex("@FILE@"), path) + "\n");
    EXPECT_FALSE(std::filesystem::exists(scratch.path("trace")));
}

INSTANTIATE_TEST_SUITE_P(
    Refused, KeysendSetupFile,
    ::testing::Values(
        SetupFileCase{"RestoreMissing", {"--yes", "--restore"}, SetupFile::missing,
                      "cannot read @FILE@: No such file or directory; nothing was sent"},
        // Without a terminal --yes is needed, but the file is said first.
        SetupFileCase{"RestoreMissingWithoutYes", {"--restore"}, SetupFile::missing,
                      "cannot read @FILE@: No such file or directory; nothing was sent"},
        SetupFileCase{"RestoreFolder", {"--yes", "--restore"}, SetupFile::folder,
                      "cannot read @FILE@: Is a directory; nothing was sent"},
        SetupFileCase{"RestoreFifo", {"--yes", "--restore"}, SetupFile::fifo,
                      "cannot read @FILE@: not a regular file; nothing was sent"},
        SetupFileCase{"RestoreUnreadable", {"--yes", "--restore"}, SetupFile::unreadable,
                      "cannot read @FILE@: Permission denied; nothing was sent"},
        SetupFileCase{"RestoreReadFails", {"--yes", "--restore"}, SetupFile::readFails,
                      "cannot read @FILE@: Input/output error; nothing was sent"},
        SetupFileCase{"BackupFolder", {"--backup"}, SetupFile::folder,
                      "cannot write @FILE@: Is a directory; nothing was pressed"},
        SetupFileCase{"BackupFolderForced", {"--force", "--backup"}, SetupFile::folder,
                      "cannot write @FILE@: Is a directory; nothing was pressed"}),
    [](const auto& info) { return info.param.name; });

class KeysendHelp : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(KeysendHelp, PrintsUsageAndOptionsAndTouchesNoPort)
{
    ScratchDirectory scratch;
    const ProgramResult result = runProgram({keysend, GetParam(), {{"PMC10_SIM_TRACE", scratch.path("trace")}}, ""});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, std::regex_replace(expectedFile("usage.txt"), std::regex("@PROGRAM@"), "keysend-sim")
                                 + expectedFile("options-sim.txt"));
    EXPECT_EQ(result.errors, "");
    EXPECT_FALSE(std::filesystem::exists(scratch.path("trace")));
}

// The first option that ends the run is carried out, wherever it stands.
INSTANTIATE_TEST_SUITE_P(Options, KeysendHelp,
                         ::testing::Values(std::vector<std::string>{"--help", "--bogus"},
                                           std::vector<std::string>{"-h"},
                                           std::vector<std::string>{"menu", "foo", "-h", "-x"}));

// The real program rejects a malformed port and reports a missing one without
// touching any other; neither needs hardware.
TEST(KeysendOnThisMachine, NamedPortThatIsNotThereIsTheOnlyOneTried)
{
    const ProgramResult missing = runProgram({keysend_real, {"--port", "/dev/parport9", "menu"}, {}, ""});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.output, "");
    EXPECT_EQ(missing.errors,
              "Error during initialization of WinIo.\n"
              "keysend: cannot open /dev/parport9: No such file or directory; there is no such port: load the "
              "ppdev module (sudo modprobe ppdev) and check that the PC has a built-in or PCI parallel port (USB "
              "printer adapters cannot drive the data lines)\n");

    const ProgramResult malformed = runProgram({keysend_real, {"--port=io:0x12345", "menu"}, {}, ""});
    EXPECT_EQ(malformed.status, 2);
    EXPECT_EQ(malformed.errors, "keysend: --port: \"io:0x12345\" is not an I/O address; write it as io:0xADDR "
                                "with up to four hex digits, for example io:0x378 (see keysend --help)\n");
}

TEST(KeysendUsage, WithoutArgumentsPrintsUsageAndTouchesNoPort)
{
    ScratchDirectory scratch;
    const ProgramResult result = runProgram({keysend, {}, {{"PMC10_SIM_TRACE", scratch.path("trace")}}, ""});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.output, std::regex_replace(expectedFile("usage.txt"), std::regex("@PROGRAM@"), keysend));
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(readFile(scratch.path("trace")), "");
}

struct PortDownCase {
    std::vector<std::string> arguments;
    int status;
    bool listing;
};

void PrintTo(const PortDownCase& c, std::ostream* os)
{
    for (const std::string& argument : c.arguments)
        *os << argument << ' ';
}

class KeysendWithoutPort : public ::testing::TestWithParam<PortDownCase> {};

TEST_P(KeysendWithoutPort, ReportsTheFailureWhereKeysWouldBePressed)
{
    const PortDownCase& c = GetParam();
    ScratchDirectory scratch;
    const ProgramResult result = runProgram(
        {keysend, c.arguments, {{"PMC10_SIM_FAIL", "1"}, {"PMC10_SIM_TRACE", scratch.path("trace")}}, ""});
    EXPECT_EQ(result.status, c.status);
    if (c.listing) {
        EXPECT_EQ(result.output, commandsListing);
        EXPECT_EQ(result.errors, "");
    } else {
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(result.errors, "Error during initialization of WinIo.\n"
                                 "keysend-sim: the simulated port was told to fail (PMC10_SIM_FAIL=1)\n");
    }
    EXPECT_EQ(readFile(scratch.path("trace")), "");
}

INSTANTIATE_TEST_SUITE_P(Words, KeysendWithoutPort,
                         ::testing::Values(PortDownCase{{"menu"}, 1, false}, PortDownCase{{"r", "menu"}, 1, false},
                                           PortDownCase{{"commands"}, 0, true},
                                           PortDownCase{{"pmcchannel", "5"}, 1, false},
                                           PortDownCase{{"calibratepedal", "1"}, 1, false},
                                           PortDownCase{{"startcalibratepedal", "1"}, 1, false}));

TEST(KeysendTrace, GoesToStandardErrorWithoutATraceFile)
{
    const ProgramResult result = runProgram({keysend, {"menu"}, {}, ""});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "");
    const std::regex line("[0-9]+ 0x378 0x[0-9a-f]{2}\n");
    std::string lines = result.errors;
    int count = 0;
    for (std::smatch match; std::regex_search(lines, match, line) && match.position() == 0; lines = match.suffix())
        ++count;
    EXPECT_EQ(count, 6);
    EXPECT_EQ(lines, "");
    EXPECT_EQ(strokesOf(parseTrace(result.errors)), "fb");
}

struct InterruptCase {
    int signalNumber;
    int status;
};

void PrintTo(const InterruptCase& c, std::ostream* os)
{
    *os << "signal " << c.signalNumber;
}

class KeysendInterrupted : public ::testing::TestWithParam<InterruptCase> {};

// Waits until the fourth stroke or a later one holds its key: the code has
// been written, its release not yet.
void waitForAHeldKey(const std::string& trace)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::vector<PortWrite> writes = parseTrace(readFile(trace));
        if (writes.size() >= 20 && writes.back().value != 0xFF)
            return;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// An interrupt in the middle of a compound command must not leave a key held.
TEST_P(KeysendInterrupted, LeavesThePortIdle)
{
    ScratchDirectory scratch;
    const std::string trace = scratch.path("trace");
    RunningProgram running({keysend, {"exitmiscsetup"}, {{"PMC10_SIM_TRACE", trace}}, ""});
    waitForAHeldKey(trace);
    running.signal(GetParam().signalNumber);
    const ProgramResult result = running.finish();

    EXPECT_EQ(result.status, GetParam().status);
    const std::vector<PortWrite> writes = parseTrace(readFile(trace));
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.back().value, 0xFFu);
    EXPECT_LT(writes.size(), 19u * 6u) << "the command ran to its end";
}

INSTANTIATE_TEST_SUITE_P(Signals, KeysendInterrupted,
                         ::testing::Values(InterruptCase{SIGINT, 130}, InterruptCase{SIGTERM, 143},
                                           InterruptCase{SIGHUP, 129}));

// A walk stopped in the menu says which keys it pressed and the way back from
// there, which is what rd shows after the same keys.
TEST(KeysendInterruptedInTheMenu, SaysWhatWasPressedAndTheWayBack)
{
    ScratchDirectory scratch;
    const std::string trace = scratch.path("trace");
    RunningProgram running({keysend, {"-v", "exitmiscsetup"}, {{"PMC10_SIM_TRACE", trace}}, ""});
    waitForAHeldKey(trace);
    running.signal(SIGINT);
    const ProgramResult result = running.finish();
    EXPECT_EQ(result.status, 130);

    // -v names each key before its stroke.
    const std::string noteStart = "keysend-sim: stopped after pressing ";
    const std::size_t noteAt = result.errors.find(noteStart);
    ASSERT_NE(noteAt, std::string::npos) << result.errors;
    std::vector<std::string> pressed = {"rd"};
    std::istringstream named(result.errors.substr(0, noteAt));
    for (std::string word; named >> word;)
        pressed.push_back(word);
    ASSERT_GE(pressed.size(), 5u);
    const std::string words = std::regex_replace(result.errors.substr(0, noteAt - 1), std::regex("\n"), " ");
    const ProgramResult recorded = runProgram({keysend, pressed, {{"PMC10_SIM_TRACE", scratch.path("rd")}}, ""});
    const std::string steps = std::regex_replace(recorded.output, std::regex("  "), " ");
    std::string typed = steps;
    std::transform(typed.begin(), typed.end(), typed.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_EQ(result.errors.substr(noteAt),
              noteStart + words + "\nkeysend-sim: the PMC10 may be left in its menu; the way back from there is "
                  + steps + ": keysend-sim " + typed + " (a walk started with keysend-sim r walks back by itself)\n");
}

TEST(KeysendInterruptedInTheMenu, NothingIsSaidInPerformanceMode)
{
    ScratchDirectory scratch;
    const std::string trace = scratch.path("trace");
    RunningProgram running({keysend, {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, {{"PMC10_SIM_TRACE", trace}}, ""});
    waitForAHeldKey(trace);
    running.signal(SIGINT);
    const ProgramResult result = running.finish();
    EXPECT_EQ(result.status, 130);
    EXPECT_EQ(result.errors, "");
}

} // namespace
