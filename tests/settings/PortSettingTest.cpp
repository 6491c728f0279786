/*
 * Checks how a port is stored in the settings text, first with withPortSetting on strings alone,
 * then with savePortSetting on real files in a scratch directory. Results are compared as text and
 * in several tests also read back with parseSettings, so the two sides must agree on the format.
 * savePortSetting returns an empty string on success and otherwise a message, and a refused save
 * must leave the disk as it was.
 */
#include "PortSetting.h"
#include "ProgramRun.h"
#include "SettingsFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

struct RewriteCase {
    const char* name;
    std::string before;
    std::string after;
};

void PrintTo(const RewriteCase& c, std::ostream* os)
{
    *os << c.name;
}

class PortLine : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(PortLine, IsTheOnlyLineThatChanges)
{
    const RewriteCase& c = GetParam();
    const std::string after = withPortSetting(c.before, "ftdi:s:0403:6001:A1");
    EXPECT_EQ(after, c.after);
    EXPECT_EQ(parseSettings(after, "f").port->value, "ftdi:s:0403:6001:A1");
}

// The first active port line is replaced where it stands, with its indentation and trailing
// comment, and later ones are dropped. A commented port line does not count, so the new line goes
// to the end, after a line break if the text lacks one. A byte order mark does not hide a port
// line that follows it.
const RewriteCase rewriteCases[] = {
    {"NewFile", "",
     "# Settings of keysend and keypanel; see keysend(1), section FILES.\nport = ftdi:s:0403:6001:A1\n"},
    {"ReplacedInPlace", "# USB\n  port=/dev/parport0 \n\ncolour = red\n",
     "# USB\nport = ftdi:s:0403:6001:A1\n\ncolour = red\n"},
    {"AddedAtTheEnd", "# nothing yet\ncolour = red", "# nothing yet\ncolour = red\nport = ftdi:s:0403:6001:A1\n"},
    {"LaterPortLinesDropped", "port = a\n# b next\nport = b\n", "port = ftdi:s:0403:6001:A1\n# b next\n"},
    {"CommentedPortStays", "# port = /dev/parport0\n", "# port = /dev/parport0\nport = ftdi:s:0403:6001:A1\n"},
    {"PortLineWithACommentReplaced", "port = /dev/parport1   # the USB one is elsewhere\n",
     "port = ftdi:s:0403:6001:A1\n"},
    {"ByteOrderMarkStaysFirst", "\xEF\xBB\xBFport = /dev/parport1\n", "\xEF\xBB\xBFport = ftdi:s:0403:6001:A1\n"},
};
INSTANTIATE_TEST_SUITE_P(Texts, PortLine, ::testing::ValuesIn(rewriteCases),
                         [](const auto& info) { return info.param.name; });

TEST(SavePortSetting, CreatesTheFolderAndTheFile)
{
    ScratchDirectory scratch;
    const std::string path = scratch.path("config/keysend/keysend.conf");
    EXPECT_EQ(savePortSetting(path, "/dev/parport1"), "");
    EXPECT_EQ(parseSettings(readFile(path), path).port->value, "/dev/parport1");
    // Counts the entries of the folder; the settings file must be the only one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path("config/keysend")), {}), 1)
        << "a temporary file was left behind";
}

TEST(SavePortSetting, KeepsTheOtherLinesAndTheFileMode)
{
    ScratchDirectory scratch;
    const std::string path = scratch.path("keysend.conf");
    // The temporary stream is closed at the end of this statement, so the text is on file before
    // the next step.
    std::ofstream(path) << "# mine\ncolour = red\nport = io:0x3bc\n";
    // Set by chmod because the umask can take bits from the mode a new file gets.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    EXPECT_EQ(savePortSetting(path, "/dev/parport1"), "");
    EXPECT_EQ(readFile(path), "# mine\ncolour = red\nport = /dev/parport1\n");
    struct stat saved {};
    ASSERT_EQ(stat(path.c_str(), &saved), 0);
    // The mask removes the file type, which st_mode also holds.
    EXPECT_EQ(saved.st_mode & 07777, 0640u);
}

TEST(SavePortSetting, ReplacesNoFileItCannotRead)
{
    ScratchDirectory scratch;
    const std::string path = scratch.path("keysend.conf");
    // A directory in the file's place cannot be read even by root, unlike a file without read
    // permission.
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    EXPECT_EQ(savePortSetting(path, "/dev/parport1"),
              "cannot read " + path + ": Is a directory; nothing was saved");
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

// Names the file would not read back as they were.
TEST(SavePortSetting, RefusesALineBreakAndABlankBeforeAHash)
{
    ScratchDirectory scratch;
    const std::string path = scratch.path("keysend.conf");
    // Written as it is, the name would spill into a second line and be read back as a setting of
    // its own.
    EXPECT_EQ(savePortSetting(path, "ftdi:s:0403:6001:A\ncolour = red"),
              "a port name with a line break cannot be saved");
    EXPECT_EQ(savePortSetting(path, "ftdi:d:Board #2"),
              "a port name with a blank before a \"#\" cannot be saved: the \"#\" would begin a comment");
    EXPECT_FALSE(std::filesystem::exists(path));
    // Without a blank before it, the "#" is part of the name and survives the round trip.
    EXPECT_EQ(savePortSetting(path, "ftdi:d:Board#2"), "");
    EXPECT_EQ(parseSettings(readFile(path), path).port->value, "ftdi:d:Board#2");
}

TEST(SavePortSetting, ReplacesNoFileThatIsNotText)
{
    ScratchDirectory scratch;
    const std::string path = scratch.path("keysend.conf");
    // The length is needed because the text holds NUL bytes, at which the string would otherwise
    // end: 8 bytes of header and 16 of the port line make 24. The literal is split after \x7f
    // because E is a hex digit and would be taken into the escape.
    const std::string program("\x7f" "ELF\x02\x01\x00\x00port = io:0x3bc\n", 24);
    std::ofstream(path) << program;
    EXPECT_EQ(savePortSetting(path, "/dev/parport1"), path + ": not a text file; nothing was saved");
    EXPECT_EQ(readFile(path), program);
}

} // namespace
