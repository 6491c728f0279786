/*
 * Checks how settings text becomes a port and a list of warnings, and which files the settings
 * come from. Table rows drive parseSettings on text in memory, one rule of the format per row.
 * readSettings then runs on real paths in a scratch folder, for what needs a file system: absence,
 * the path named in places and a read that fails. The path tests change environment variables,
 * which the whole process shares, so they restore or clear them before they end.
 */
#include "ProgramRun.h"
#include "SettingsFile.h"
#include "SettingsPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Warnings = std::vector<std::string>;

// One input text and everything expected of it. A port of std::nullopt means no port may come out,
// and place is then not compared.
struct ReadCase {
    const char* name;
    std::string text;
    std::optional<std::string> port;
    std::string place; // where the port stands
    Warnings warnings;
};

// GoogleTest finds this overload by argument type and uses it when it prints a parameter; without
// it a failing row would show as raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class SettingsText : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SettingsText, GivesThePortAndWarnsOfTheRest)
{
    const ReadCase& c = GetParam();
    const Settings settings = parseSettings(c.text, "/c/keysend.conf");
    // An ASSERT, because the lines below dereference the port: a row that expects one and gets
    // none must end here.
    ASSERT_EQ(settings.port.has_value(), c.port.has_value());
    if (c.port) {
        EXPECT_EQ(settings.port->value, *c.port);
        EXPECT_EQ(settings.port->place, c.place);
    }
    // The whole list is compared, so a missing, extra or reordered warning fails the row too.
    EXPECT_EQ(settings.warnings, c.warnings);
}

// A place is the path, a colon and the line number counted from 1, with comments and blank lines
// counted: in CommentsBlanksAndSpaces four such lines come first, so the port stands at ":5". A
// row that holds a NUL byte needs the std::string constructor with a length (25 bytes here), since
// a plain literal would end at the NUL.
const ReadCase readCases[] = {
    {"Empty", "", std::nullopt, "", {}},
    {"PortAlone", "port=/dev/parport1\n", "/dev/parport1", "/c/keysend.conf:1", {}},
    {"CommentsBlanksAndSpaces",
     "# the USB cable\n\n   \n\t# indented comment\n  port \t=  ftdi:i:0x0403:0x6001  \r\n",
     "ftdi:i:0x0403:0x6001", "/c/keysend.conf:5", {}},
    {"NoFinalLineBreak", "port = gpio:gpiochip0:17,27,22,23", "gpio:gpiochip0:17,27,22,23", "/c/keysend.conf:1", {}},
    {"LaterPortLineWins", "port = /dev/parport0\nport = /dev/parport1\n", "/dev/parport1", "/c/keysend.conf:2", {}},
    {"UnknownKeyIsWarnedAboutAndTheRestUsed", "colour = red\nport = io:0x3bc\n", "io:0x3bc", "/c/keysend.conf:2",
     {"/c/keysend.conf:1: unknown setting \"colour\"; it is ignored"}},
    {"KeysAreCaseSensitive", "Port = io:0x3bc\n", std::nullopt, "",
     {"/c/keysend.conf:1: unknown setting \"Port\"; it is ignored"}},
    {"LineWithoutEquals", "port /dev/parport0\n", std::nullopt, "",
     {"/c/keysend.conf:1: not a setting of the form key = value; it is ignored"}},
    {"EmptyValue", "port =\n", std::nullopt, "", {"/c/keysend.conf:1: \"port\" has no value; it is ignored"}},
    // The value is taken as it stands; checking it is the port kinds' job.
    {"MalformedPortIsStillThePort", "port = lpt1\n", "lpt1", "/c/keysend.conf:1", {}},
    // As Windows editors save a file.
    {"ByteOrderMarkSkipped", "\xEF\xBB\xBFport = /dev/parport1\r\n", "/dev/parport1", "/c/keysend.conf:1", {}},
    {"CommentAfterTheValue", "port = /dev/parport1   # the USB one is elsewhere\n", "/dev/parport1",
     "/c/keysend.conf:1", {}},
    {"CommentAfterTheKey", "port# = x\ncolour\t# = red\n", std::nullopt, "",
     {"/c/keysend.conf:1: unknown setting \"port#\"; it is ignored",
      "/c/keysend.conf:2: not a setting of the form key = value; it is ignored"}},
    {"HashInsideTheValueKept", "port = ftdi:d:Board#2\n", "ftdi:d:Board#2", "/c/keysend.conf:1", {}},
    {"NulByteMakesItNoText", std::string("port = /dev/parport1\n\0\x01\x02\n", 25), std::nullopt, "",
     {"/c/keysend.conf: not a text file; it is ignored"}},
    {"LongKeyShortened", std::string(150, 'k') + " = 1\n", std::nullopt, "",
     {"/c/keysend.conf:1: unknown setting \"" + std::string(100, 'k') + "...\"; it is ignored"}},
};
// The row's name becomes part of the test's name, so it must be unique in the table and hold just
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Lines, SettingsText, ::testing::ValuesIn(readCases),
                         [](const auto& info) { return info.param.name; });

TEST(SettingsFile, AbsentFileAndAbsentFolderSayNothing)
{
    ScratchDirectory scratch;
    // The first path lacks the file in a folder that exists; the second lacks the folder as well.
    // Both must count as having no settings, without a warning.
    for (const std::string& path : {scratch.path("keysend.conf"), scratch.path("no-folder/keysend.conf")}) {
        const Settings settings = readSettings(path);
        EXPECT_FALSE(settings.port) << path;
        EXPECT_EQ(settings.warnings, Warnings{}) << path;
    }
}

TEST(SettingsFile, ReadsTheFileAndNamesItInPlaces)
{
    ScratchDirectory scratch;
    const std::string path = scratch.path("keysend.conf");
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before readSettings opens the file.
    std::ofstream(path) << "# mine\nport = /dev/parport2\n";
    const Settings settings = readSettings(path);
    ASSERT_TRUE(settings.port);
    EXPECT_EQ(settings.port->value, "/dev/parport2");
    EXPECT_EQ(settings.port->place, path + ":2");
}

// root reads every file, so the unreadable one is a folder where the file should be.
TEST(SettingsFile, UnreadableFileIsAWarning)
{
    ScratchDirectory scratch;
    const std::string path = scratch.path("keysend.conf");
    // On Linux a folder can be opened for reading and the failure comes at the read, with EISDIR,
    // whose system text is the "Is a directory" expected below.
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    const Settings settings = readSettings(path);
    EXPECT_FALSE(settings.port);
    EXPECT_EQ(settings.warnings, Warnings{"cannot read " + path + ": Is a directory; it is ignored"});
}

struct PathCase {
    const char* name;
    const char* configHome; // nullptr: unset
    const char* home;
    std::string userPath;
};

void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << c.name;
}

class SettingsPaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(SettingsPaths, FollowTheXdgRules)
{
    const PathCase& c = GetParam();
    // Copied into a string, because the setenv below may invalidate the pointer that getenv
    // returned.
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", c.home, 1);
    // Unset and empty are different states of the variable, and the table has a row for each;
    // setenv cannot express the first.
    if (c.configHome)
        setenv("XDG_CONFIG_HOME", c.configHome, 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    // An EXPECT, not an ASSERT, so that the lines that put the environment back still run after a
    // mismatch.
    EXPECT_EQ(userSettingsPath(), c.userPath);
    setenv("HOME", oldHome.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
}

// An absolute XDG_CONFIG_HOME is used as it stands; unset, empty or relative, it gives way to
// .config under HOME.
const PathCase pathCases[] = {
    {"ConfigHome", "/x/config", "/home/u", "/x/config/keysend/keysend.conf"},
    {"Unset", nullptr, "/home/u", "/home/u/.config/keysend/keysend.conf"},
    {"Empty", "", "/home/u", "/home/u/.config/keysend/keysend.conf"},
    {"RelativeIsIgnored", "config", "/home/u", "/home/u/.config/keysend/keysend.conf"},
};
INSTANTIATE_TEST_SUITE_P(User, SettingsPaths, ::testing::ValuesIn(pathCases),
                         [](const auto& info) { return info.param.name; });

// GoogleTest registers the table's tests under "User/SettingsPaths", so this plain TEST can share
// the fixture's name without joining its suite.
TEST(SettingsPaths, SystemFileIsInEtcUnlessTheTestsNameAnother)
{
    // Cleared first so that a value inherited from the caller's environment cannot hide the
    // default.
    unsetenv(testSystemSettingsVariable);
    EXPECT_EQ(systemSettingsPath(), "/etc/keysend.conf");
    setenv(testSystemSettingsVariable, "/tmp/x/system.conf", 1);
    EXPECT_EQ(systemSettingsPath(), "/tmp/x/system.conf");
    unsetenv(testSystemSettingsVariable);
}

} // namespace
