/*
 * Runs keysend and keysend-sim as child processes and checks which port they choose, how they
 * report that choice, and how they save one. A SettingsPlaces object gives a test its own user and
 * system settings files and passes their paths through the environment, so the settings under test
 * come from the scratch folder. A test writes the files it needs, runs a program, then compares
 * exit status, output and errors, and sometimes the trace of port writes or the files left behind.
 * Files have to be written before the run that should see them, and the objects that own the
 * folders must outlive the runs.
 */
#include "ProgramRun.h"
#include "Trace.h"

#include <gtest/gtest.h>

#include <fstream>
#include <filesystem>
#include <memory>
#include <set>

namespace {

// Both paths are macros that must expand to string literals. The tests derive the program name in
// messages from these files, so the expected texts depend on their base names being keysend-sim
// and keysend.
const std::string keysendSim = KEYSEND_SIM_PATH;
const std::string keysendReal = KEYSEND_PATH;

// The user's and the system's settings files of one test, in a scratch folder.
class SettingsPlaces {
public:
    std::string configHome() const { return scratch.path("config"); }
    std::string userFile() const { return configHome() + "/keysend/keysend.conf"; }
    std::string systemFile() const { return scratch.path("system.conf"); }

    // The folders are made first because an ofstream does not create missing ones. Tests that
    // never call this can therefore check that a run left no config folder at all. The temporary
    // stream is closed at the end of its statement, so the text is on disk before a program
    // starts.
    void writeUserFile(const std::string& text) const
    {
        std::filesystem::create_directories(configHome() + "/keysend");
        std::ofstream(userFile()) << text;
    }
    void writeSystemFile(const std::string& text) const { std::ofstream(systemFile()) << text; }

    // The map is taken by value, so the two entries added here stay out of the caller's map. They
    // also replace any entries of the same names that the caller passed. Calling this repeatedly
    // on one object lets a later run see what an earlier one saved.
    ProgramResult run(const std::string& program, const std::vector<std::string>& arguments,
                      std::map<std::string, std::string> environment = {}) const
    {
        environment["XDG_CONFIG_HOME"] = configHome();
        environment["KEYSEND_TEST_SYSTEM_CONF"] = systemFile();
        return runProgram({program, arguments, environment, ""});
    }

private:
    // Each object has its own folder, so two tests, or two rounds of a loop, do not see each
    // other's settings.
    ScratchDirectory scratch;
};

// Which sources name a port, each with its own, and the one that must win.
struct ChoiceCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits or underscores.
    const char* name;
    bool option;
    bool variable;
    bool userFile;
    bool systemFile;
    const char* winner; // "option", "variable", "user", "system" or "none"
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// ChoiceCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os)
{
    *os << c.name;
}

class PortChoice : public ::testing::TestWithParam<ChoiceCase> {};

// keysend-sim names the port it stands in for, and where that came from.
TEST_P(PortChoice, FirstSourceThatNamesAPortWins)
{
    const ChoiceCase& c = GetParam();
    SettingsPlaces places;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;
    // Each source names a different port, so the listing alone tells which one won. With option
    // and variable both set, for example, /dev/parport1 must show and /dev/parport2 must not.
    if (c.option)
        arguments = {"--port", "/dev/parport1"};
    if (c.variable)
        environment["KEYSEND_PORT"] = "/dev/parport2";
    if (c.userFile)
        places.writeUserFile("# the user's\n\nport = /dev/parport3\n");
    if (c.systemFile)
        places.writeSystemFile("port=io:0x3bc\n");
    arguments.push_back("--list-ports");

    // The keys are the values allowed in ChoiceCase::winner; at() throws on any other word, so a
    // typing error in the table fails the test.
    const std::map<std::string, std::string> expected = {
        {"option", ", in place of /dev/parport1  <- used (from --port)"},
        {"variable", ", in place of /dev/parport2  <- used (from KEYSEND_PORT)"},
        {"user", ", in place of /dev/parport3  <- used (from " + places.userFile() + ":3)"},
        {"system", ", in place of io:0x3bc  <- used (from " + places.systemFile() + ":1)"},
        {"none", "  <- used (no port named)"},
    };
    const ProgramResult listing = places.run(keysendSim, arguments, environment);
    EXPECT_EQ(listing.status, 0);
    EXPECT_EQ(listing.output, "(simulated)  the simulated port" + expected.at(c.winner) + "\n");
    EXPECT_EQ(listing.errors,
              "only the simulated port is used here; the programs without -sim list the ports of this machine\n");
}

// Twelve cases: no source, each of the four alone, each of the six pairs, and all four together.
// The pairs fix the full order option, variable, user file, system file. A new source needs a pair
// with each existing one.
const ChoiceCase choiceCases[] = {
    {"Nothing", false, false, false, false, "none"},
    {"OptionAlone", true, false, false, false, "option"},
    {"VariableAlone", false, true, false, false, "variable"},
    {"UserFileAlone", false, false, true, false, "user"},
    {"SystemFileAlone", false, false, false, true, "system"},
    {"OptionOverVariable", true, true, false, false, "option"},
    {"OptionOverUserFile", true, false, true, false, "option"},
    {"OptionOverSystemFile", true, false, false, true, "option"},
    {"VariableOverUserFile", false, true, true, false, "variable"},
    {"VariableOverSystemFile", false, true, false, true, "variable"},
    {"UserFileOverSystemFile", false, false, true, true, "user"},
    {"All", true, true, true, true, "option"},
};
INSTANTIATE_TEST_SUITE_P(Sources, PortChoice, ::testing::ValuesIn(choiceCases),
                         [](const auto& info) { return info.param.name; });

// Holds only the shared middle of the message. The tests add the program name and place in front,
// and the hint at --help behind it only where the bad port ends the run with status 2.
const std::string unknownPort =
    "unknown port \"lpt1\"; a port is one of: /dev/parportN, io:0xADDR, ftdi[:DESC], gpio:CHIP:L0,L1,L2,L3";

TEST(PortChoiceFromFiles, MalformedPortIsAUsageErrorNamingFileAndLine)
{
    SettingsPlaces places;
    places.writeUserFile("\n# mine\nport = lpt1\n");
    const ProgramResult result = places.run(keysendSim, {"menu"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.errors,
              "keysend-sim: " + places.userFile() + ":3: " + unknownPort + " (see keysend-sim --help)\n");
}

// Only a run that presses keys needs the port: the listing shows the bad line
// where it marks the port used, and what only prints says it once and works.
TEST(PortChoiceFromFiles, MalformedPortStopsOnlyWhatUsesThePort)
{
    SettingsPlaces places;
    places.writeUserFile("# mine\nport = lpt1\n");
    // The bad port is still marked as used, with its file and line, because a malformed choice
    // does not fall through to the next source.
    const std::string badLine = "lpt1  " + unknownPort + "  <- used (from " + places.userFile() + ":2)\n";
    for (const std::string& program : {keysendSim, keysendReal}) {
        const ProgramResult result = places.run(program, {"--list-ports"});
        const std::string name = std::filesystem::path(program).filename();
        EXPECT_EQ(result.status, 0) << name;
        // Guards the subtraction on the next line: with a shorter output the unsigned difference
        // would wrap round and substr would throw. Only the end is compared, since what the real
        // program lists before it depends on the machine.
        ASSERT_GE(result.output.size(), badLine.size()) << name;
        EXPECT_EQ(result.output.substr(result.output.size() - badLine.size()), badLine) << name;
    }
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"commands"}, std::vector<std::string>{"Cable", "extra"}}) {
        const ProgramResult result = places.run(keysendSim, arguments);
        EXPECT_EQ(result.status, 0) << arguments.front();
        EXPECT_NE(result.output, "") << arguments.front();
        // The whole error text is compared, so a warning printed twice would fail. There is no
        // hint at --help here, as the run goes on and ends with status 0.
        EXPECT_EQ(result.errors, "keysend-sim: " + places.userFile() + ":2: " + unknownPort + "\n")
            << arguments.front();
    }
}

// What a Windows editor writes: a byte order mark, a comment after the value.
TEST(PortChoiceFromFiles, ByteOrderMarkAndCommentAfterThePort)
{
    SettingsPlaces places;
    // The hex escape ends before "port" only because p is no hex digit; a key starting with a to f
    // would be swallowed by it. The line also ends in a carriage return, which must not become
    // part of the port name.
    places.writeUserFile("\xEF\xBB\xBFport = /dev/parport1   # the USB one is elsewhere\r\n");
    const ProgramResult result = places.run(keysendSim, {"--list-ports"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "(simulated)  the simulated port, in place of /dev/parport1  <- used (from "
                                 + places.userFile() + ":1)\n");
}

// A file is read only when nothing before it names a port: its faults do not
// stand in the way of a port named earlier.
TEST(PortChoiceFromFiles, FilesBehindTheChoiceAreNotRead)
{
    SettingsPlaces places;
    // Both files carry a fault that other tests show to be reported: an unknown key here and a
    // malformed port in the system file. Silence about them is what shows that they were not read.
    places.writeUserFile("colour = red\nport = /dev/parport3\n");
    places.writeSystemFile("port = lpt1\n");
    const ProgramResult result = places.run(keysendSim, {"--port", "/dev/parport1", "menu"});
    EXPECT_EQ(result.status, 0);
    // Looks only for the program's name, with which its complaints about settings begin, because
    // the run may write other text to its errors.
    EXPECT_EQ(result.errors.find("keysend-sim"), std::string::npos) << result.errors;
}

TEST(PortChoiceFromFiles, UnknownKeysAndUnreadableFilesAreWarningsAndTheRestIsUsed)
{
    SettingsPlaces places;
    places.writeUserFile("colour = red\n");
    // A directory in place of the file makes reading fail for every user, including root, whom
    // file permissions would not stop.
    std::filesystem::create_directory(places.systemFile());
    const ProgramResult result = places.run(keysendSim, {"--list-ports"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "(simulated)  the simulated port  <- used (no port named)\n");
    // Cuts off the note about the simulated port that follows the warnings. If the note were
    // absent, find would give npos and the whole text would be compared, so this test does not
    // check the note itself.
    EXPECT_EQ(result.errors.substr(0, result.errors.find("only the simulated")),
              "keysend-sim: " + places.userFile() + ":1: unknown setting \"colour\"; it is ignored\n"
              "keysend-sim: cannot read " + places.systemFile() + ": Is a directory; it is ignored\n");
}

// The real program marks a chosen port that the listing does not show.
TEST(PortChoiceFromFiles, RealProgramSaysWhereTheChoiceCameFrom)
{
    SettingsPlaces places;
    // Well formed but naming a chip that the listing does not find, so the port is accepted as a
    // choice and then marked as missing.
    places.writeSystemFile("port = gpio:nochip:1,2,3,4\n");
    const ProgramResult result = places.run(keysendReal, {"--list-ports"});
    EXPECT_EQ(result.status, 0);
    const std::string marked = "gpio:nochip:1,2,3,4  not found under this name by the listing  <- used (from "
        + places.systemFile() + ":1)\n";
    ASSERT_GE(result.output.size(), marked.size()) << result.output;
    EXPECT_EQ(result.output.substr(result.output.size() - marked.size()), marked);
}

// Expected output of a successful save by keysend-sim. The text about saving without a check
// belongs to the simulated programs, so it does not fit a save by keysend.
std::string savedText(const std::string& spec, const std::string& path)
{
    return "saved port " + spec + " in " + path
        + "\nsaved without a check (the simulated programs open no port); keysend-sim itself uses the simulated "
          "port in its place\n";
}

TEST(SavePort, WritesANewFileAndPressesNothing)
{
    SettingsPlaces places;
    ScratchDirectory traces;
    const ProgramResult result =
        places.run(keysendSim, {"--save-port", "ftdi:i:0x0403:0x6001"}, {{"PMC10_SIM_TRACE", traces.path("t")}});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, savedText("ftdi:i:0x0403:0x6001", places.userFile()));
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(readFile(places.userFile()),
              "# Settings of keysend and keypanel; see keysend(1), section FILES.\nport = ftdi:i:0x0403:0x6001\n");
    const std::vector<PortWrite> writes = parseTrace(readFile(traces.path("t")));
    // An empty trace would let the loop below pass without checking anything. The save does open
    // the port, and 0xff is the only value it may write there.
    ASSERT_FALSE(writes.empty()) << "the port was not opened";
    for (const PortWrite& write : writes)
        EXPECT_EQ(write.value, 0xffu);

    const ProgramResult listing = places.run(keysendSim, {"--list-ports"});
    EXPECT_EQ(listing.output, "(simulated)  the simulated port, in place of ftdi:i:0x0403:0x6001  <- used (from "
                                  + places.userFile() + ":2)\n");
}

TEST(SavePort, KeepsCommentsAndOtherKeys)
{
    SettingsPlaces places;
    places.writeUserFile("# my cable\nport = /dev/parport0\ncolour = red\n");
    const ProgramResult result = places.run(keysendSim, {"--save-port=/dev/parport1"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, savedText("/dev/parport1", places.userFile()));
    EXPECT_EQ(readFile(places.userFile()), "# my cable\nport = /dev/parport1\ncolour = red\n");
}

TEST(SavePort, PortThatDoesNotOpenIsNotSaved)
{
    SettingsPlaces places;
    const ProgramResult simulated = places.run(keysendSim, {"--save-port", "/dev/parport1"}, {{"PMC10_SIM_FAIL", "1"}});
    EXPECT_EQ(simulated.status, 1);
    EXPECT_EQ(simulated.output, "");
    EXPECT_EQ(simulated.errors, "Error during initialization of WinIo.\n"
                                "keysend-sim: the simulated port was told to fail (PMC10_SIM_FAIL=1); the port "
                                "was not saved\n");

    const ProgramResult real = places.run(keysendReal, {"--save-port", "/dev/parport9"});
    EXPECT_EQ(real.status, 1);
    // Compares up to and including the first colon, since the reason after it depends on the
    // machine. Without a colon, npos + 1 is 0, the cut text is empty and the check fails.
    EXPECT_EQ(real.errors.substr(0, real.errors.find(':') + 1),
              "Error during initialization of WinIo.\nkeysend:");
    EXPECT_NE(real.errors.find("the port was not saved\n"), std::string::npos) << real.errors;
    // Covers both runs above: neither may even create the folder for the settings file.
    EXPECT_FALSE(std::filesystem::exists(places.configHome()));
}

// A name that is no port, or one that a settings file could not hold, is
// refused before the port is opened: nothing written, nothing saved.
TEST(SavePort, MalformedPortIsAUsageError)
{
    const std::pair<std::string, std::string> cases[] = {
        {"lpt1", unknownPort},
        {"ftdi:s:0403:6014:AB\rC", "a port name with a line break cannot be saved"},
    };
    for (const auto& [spec, problem] : cases) {
        SettingsPlaces places;
        ScratchDirectory traces;
        const ProgramResult result =
            places.run(keysendSim, {"--save-port", spec}, {{"PMC10_SIM_TRACE", traces.path("t")}});
        EXPECT_EQ(result.status, 2) << spec;
        EXPECT_EQ(result.errors, "keysend-sim: --save-port: " + problem + " (see keysend-sim --help)\n");
        // The trace file appears once the port is opened, so its absence proves that the name was
        // refused earlier.
        EXPECT_FALSE(std::filesystem::exists(traces.path("t"))) << spec << ": the port was opened";
        EXPECT_FALSE(std::filesystem::exists(places.configHome())) << spec;
    }
}

// Each save replaces the whole file at once: whichever comes last, the file
// is one of the two, never a mixture, and no temporary file stays.
TEST(SavePort, TwoSavesAtOnceLeaveAWholeFile)
{
    SettingsPlaces places;
    // The long comment line makes the file about 20 kB and puts the port at its very end, so a
    // file cut short or written in pieces would lack the port line or hold a wrong one.
    places.writeUserFile("# shared\n" + std::string(20000, '#') + "\nport = io:0x278\n");
    const std::set<std::string> wholeFiles = {
        "# shared\n" + std::string(20000, '#') + "\nport = /dev/parport1\n",
        "# shared\n" + std::string(20000, '#') + "\nport = /dev/parport2\n",
    };
    std::map<std::string, std::string> environment = {{"XDG_CONFIG_HOME", places.configHome()}};
    for (int round = 0; round < 20; ++round) {
        // Both programs are started before either is waited for, so their saves can overlap.
        // Twenty rounds give the overlap more chances, as a single round could happen to run one
        // after the other.
        RunningProgram first({keysendSim, {"--save-port", "/dev/parport1"}, environment, ""});
        RunningProgram second({keysendSim, {"--save-port", "/dev/parport2"}, environment, ""});
        EXPECT_EQ(first.finish().status, 0);
        EXPECT_EQ(second.finish().status, 0);
        // The starting text with io:0x278 is not in the set, so the first round also proves that a
        // save took place.
        EXPECT_EQ(wholeFiles.count(readFile(places.userFile())), 1u) << readFile(places.userFile());
    }
    // Counts the folder's entries; the empty braces make the end iterator. One entry means that
    // only the settings file is left after forty saves.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(places.configHome() + "/keysend"), {}), 1);
}

// The simulated programs are their real one under another name.
TEST(SimulatedPort, KeysendSimIsKeysendByAnotherName)
{
    EXPECT_TRUE(std::filesystem::is_symlink(keysendSim));
    // Compares the files themselves, following the link, so a link to some other copy of the
    // program would fail.
    EXPECT_TRUE(std::filesystem::equivalent(keysendSim, keysendReal));
}

// What reached the port, without the times.
std::vector<std::pair<unsigned, unsigned>> writesOf(const std::string& tracePath)
{
    // Keeps the order of the writes and drops their times, which differ from run to run and would
    // make two equal traces look different.
    std::vector<std::pair<unsigned, unsigned>> writes;
    for (const PortWrite& write : parseTrace(readFile(tracePath)))
        writes.emplace_back(write.address, write.value);
    return writes;
}

// The sim port, named from each place a port is named, does what keysend-sim
// does, to the byte.
struct SimSourceCase {
    const char* name;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;
    // Text of the user's file, or an empty string for none. It must not be null, because the test
    // reads its first character.
    const char* userFile;
};

void PrintTo(const SimSourceCase& c, std::ostream* os)
{
    *os << c.name;
}

class SimPortSpec : public ::testing::TestWithParam<SimSourceCase> {};

TEST_P(SimPortSpec, WritesWhatKeysendSimWrites)
{
    const SimSourceCase& c = GetParam();
    SettingsPlaces places;
    ScratchDirectory traces;
    // The reference run comes before the user's file is written, so that "port = sim" cannot
    // influence it.
    const ProgramResult simulated =
        places.run(keysendSim, {"r", "editpatchname"}, {{"PMC10_SIM_TRACE", traces.path("sim")}});
    if (*c.userFile)
        places.writeUserFile(c.userFile);
    std::vector<std::string> arguments = c.arguments;
    // The case's own arguments go first, so the Option case runs "--port sim r editpatchname".
    arguments.insert(arguments.end(), {"r", "editpatchname"});
    std::map<std::string, std::string> environment = c.environment;
    // Each run gets its own trace file, so that the two can be compared afterwards.
    environment["PMC10_SIM_TRACE"] = traces.path("real");
    const ProgramResult real = places.run(keysendReal, arguments, environment);

    // The reference must succeed before it is compared with, otherwise two runs failing alike
    // would pass. The check for an empty trace further down serves the same purpose for the
    // writes.
    ASSERT_EQ(simulated.status, 0) << simulated.errors;
    EXPECT_EQ(real.status, simulated.status) << real.errors;
    EXPECT_EQ(real.output, simulated.output);
    EXPECT_EQ(real.errors, simulated.errors);
    EXPECT_FALSE(writesOf(traces.path("sim")).empty());
    EXPECT_EQ(writesOf(traces.path("real")), writesOf(traces.path("sim")));
}

INSTANTIATE_TEST_SUITE_P(
    Sources, SimPortSpec,
    ::testing::Values(SimSourceCase{"Option", {"--port", "sim"}, {}, ""},
                      SimSourceCase{"Variable", {}, {{"KEYSEND_PORT", "sim"}}, ""},
                      SimSourceCase{"UserFile", {}, {}, "port = sim\n"}),
    [](const auto& info) { return info.param.name; });

TEST(SimulatedPort, ListedAsTheSimulatedPortAndMarkedWhenUsed)
{
    SettingsPlaces places;
    const ProgramResult listing = places.run(keysendReal, {"--port", "sim", "--list-ports"});
    EXPECT_EQ(listing.status, 0) << listing.errors;
    // Searches for the line instead of comparing the whole output, because keysend also lists the
    // ports of the machine.
    EXPECT_NE(listing.output.find("sim  the simulated port (no hardware: a trace of every write)  <- used (from --port)\n"),
              std::string::npos)
        << listing.output;
}

TEST(SimulatedPort, MalformedSimSpecIsAUsageError)
{
    SettingsPlaces places;
    // A name that merely begins with sim is refused, with a shorter message than unknownPort that
    // points to sim alone.
    const ProgramResult result = places.run(keysendReal, {"--port", "simulated", "menu"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.errors, "keysend: --port: unknown port \"simulated\"; the simulated port is sim "
                             "(see keysend --help)\n");
}

} // namespace
