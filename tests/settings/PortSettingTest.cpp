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

const RewriteCase rewriteCases[] = {
    {"NewFile", "",
     "# Settings of keysend and keypanel; see keysend(1), section FILES.\nport = ftdi:s:0403:6001:A1\n"},
    {"ReplacedInPlace", "# USB\n  port=/dev/parport0 \n\ncolour = red\n",
     "# USB\nport = ftdi:s:0403:6001:A1\n\ncolour = red\n"},
    {"AddedAtTheEnd", "# nothing yet\ncolour = red", "# nothing yet\ncolour = red\nport = ftdi:s:0403:6001:A1\n"},
    {"LaterPortLinesDropped", "port = a\n# b next\nport = b\n", "port = ftdi:s:0403:6001:A1\n# b next\n"},
    {"CommentedPortStays", "# port = /dev/parport0\n", "# port = /dev/parport0\nport = ftdi:s:0403:6001:A1\n"},
};
INSTANTIATE_TEST_SUITE_P(Texts, PortLine, ::testing::ValuesIn(rewriteCases),
                         [](const auto& info) { return info.param.name; });

TEST(SavePortSetting, CreatesTheFolderAndTheFile)
{
    ScratchDirectory scratch;
    const std::string path = scratch.path("config/keysend/keysend.conf");
    EXPECT_EQ(savePortSetting(path, "/dev/parport1"), "");
    EXPECT_EQ(parseSettings(readFile(path), path).port->value, "/dev/parport1");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path("config/keysend")), {}), 1)
        << "a temporary file was left behind";
}

TEST(SavePortSetting, KeepsTheOtherLinesAndTheFileMode)
{
    ScratchDirectory scratch;
    const std::string path = scratch.path("keysend.conf");
    std::ofstream(path) << "# mine\ncolour = red\nport = io:0x3bc\n";
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    EXPECT_EQ(savePortSetting(path, "/dev/parport1"), "");
    EXPECT_EQ(readFile(path), "# mine\ncolour = red\nport = /dev/parport1\n");
    struct stat saved {};
    ASSERT_EQ(stat(path.c_str(), &saved), 0);
    EXPECT_EQ(saved.st_mode & 07777, 0640u);
}

TEST(SavePortSetting, ReplacesNoFileItCannotRead)
{
    ScratchDirectory scratch;
    const std::string path = scratch.path("keysend.conf");
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    EXPECT_EQ(savePortSetting(path, "/dev/parport1"),
              "cannot read " + path + ": Is a directory; nothing was saved");
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST(SavePortSetting, RefusesALineBreak)
{
    ScratchDirectory scratch;
    const std::string path = scratch.path("keysend.conf");
    EXPECT_EQ(savePortSetting(path, "ftdi:s:0403:6001:A\ncolour = red"),
              "a port name with a line break cannot be saved");
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
