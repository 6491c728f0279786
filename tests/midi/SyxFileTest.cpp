// The .syx file: checked whole before anything is sent, and a backup written
// so that the file is always the old whole one or the new whole one.

#include "SyxFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Tests the three steps around a .syx file: checkSyx on bytes in memory, writeSyxFile and
// readSyxFile on a real file, and checkBackupTarget, which judges a path before a backup starts.
// Problems come back as text, with an empty string for success, and the tests compare the whole
// text because it is what a user reads. The file tests each get a folder of their own, made before
// the test and removed after it.
struct CheckCase {
    const char* name;
    MidiBytes bytes;
    // Zero whenever there is a problem, even if complete messages came before it.
    std::size_t messages;
    const char* problem;
};

void PrintTo(const CheckCase& c, std::ostream* out)
{
    *out << c.name;
}

// Offsets count from 0. In EndsInside the four bytes are numbers 0 to 3, so the end is reported as
// byte 4, and the open message is the second one, which starts at byte 2. A real-time byte is
// refused here, while the recorder drops it from a live stream.
const CheckCase checkCases[] = {
    {"OneMessage", {0xF0, 0x43, 0x10, 0xF7}, 1, ""},
    {"TwoMessages", {0xF0, 0x01, 0xF7, 0xF0, 0xF7}, 2, ""},
    {"Empty", {}, 0, "it holds no System Exclusive message"},
    {"NoStart", {0x43, 0xF0, 0xF7}, 0, "byte 0: 0x43 where a System Exclusive message (0xF0) should start"},
    {"BytesBetweenMessages", {0xF0, 0xF7, 0x00, 0xF0, 0xF7}, 0,
     "byte 2: 0x00 where a System Exclusive message (0xF0) should start"},
    {"RealTimeByteInside", {0xF0, 0x01, 0xF8, 0xF7}, 0, "byte 2: 0xF8 inside the message that starts at byte 0"},
    {"StartInside", {0xF0, 0xF7, 0xF0, 0x01, 0xF0, 0xF7}, 0, "byte 4: 0xF0 inside the message that starts at byte 2"},
    {"EightBitData", {0xF0, 0x80, 0xF7}, 0, "byte 1: 0x80 inside the message that starts at byte 0"},
    {"EndsInside", {0xF0, 0xF7, 0xF0, 0x01}, 0, "byte 4: the file ends inside the message that starts at byte 2"},
};

class SyxCheck : public testing::TestWithParam<CheckCase> {};

TEST_P(SyxCheck, TakesOnlyCompleteMessagesWithSevenBitData)
{
    const SyxContent content = checkSyx(GetParam().bytes);
    EXPECT_EQ(content.problem, GetParam().problem);
    EXPECT_EQ(content.messages.size(), GetParam().messages);
}

INSTANTIATE_TEST_SUITE_P(Cases, SyxCheck, testing::ValuesIn(checkCases),
                         [](const testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

class SyxFile : public testing::Test {
protected:
    void SetUp() override
    {
        // The process number and the test name keep tests that run at the same time out of each
        // other's folders.
        folder = std::filesystem::temp_directory_path()
            / ("syx-test-" + std::to_string(getpid()) + "-"
               + testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        path = (folder / "pmc10.syx").string();
    }
    void TearDown() override
    {
        // Must come before remove_all: one test takes away the right to write in the folder, and
        // without that right its entries can't be deleted.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(folder);
    }

    // Gives an empty string for a missing file as well as for an empty one.
    std::string contents() const
    {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path folder;
    std::string path;
};

TEST_F(SyxFile, WritesTheMessagesOneAfterAnotherAndReadsThemBack)
{
    const std::vector<MidiBytes> messages{{0xF0, 0x01, 0xF7}, {0xF0, 0x7F, 0x00, 0xF7}};
    ASSERT_EQ(writeSyxFile(path, messages), "");

    // The length is given because the text holds a zero byte; without it the string would end
    // after five of the seven bytes.
    EXPECT_EQ(contents(), std::string("\xF0\x01\xF7\xF0\x7F\x00\xF7", 7));
    const SyxContent read = readSyxFile(path);
    EXPECT_EQ(read.problem, "");
    EXPECT_EQ(read.messages, messages);
    // Counts the folder's entries: only the finished file may remain.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "a temporary file is left";
}

TEST_F(SyxFile, ProblemsOfAFileNameIt)
{
    // The unnamed stream is closed at the end of this statement, so the bytes are in the file
    // before it is read.
    std::ofstream(path, std::ios::binary) << std::string("\xF0\x01\x02", 3);
    EXPECT_EQ(readSyxFile(path).problem, path + ": byte 3: the file ends inside the message that starts at byte 0");
    EXPECT_EQ(readSyxFile(path + ".none").problem, "cannot read " + path + ".none: No such file or directory");
}

// Neither throws nor waits for a writer.
TEST_F(SyxFile, AFolderOrAFifoIsRefusedByName)
{
    EXPECT_EQ(readSyxFile(folder.string()).problem, "cannot read " + folder.string() + ": Is a directory");
    // Nothing ever opens this FIFO for writing, so an ordinary blocking open for reading would
    // hang the test.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(readSyxFile(path).problem, "cannot read " + path + ": not a regular file");
}

TEST_F(SyxFile, AnExistingFileIsReplacedOnlyWhenAskedBeforeAnythingIsDone)
{
    EXPECT_EQ(checkBackupTarget(path, false).problem, BackupTarget::Problem::none);
    std::ofstream(path) << "old";

    const BackupTarget refused = checkBackupTarget(path, false);
    EXPECT_EQ(refused.problem, BackupTarget::Problem::exists);
    EXPECT_EQ(refused.message, path + " exists already");
    EXPECT_EQ(checkBackupTarget(path, true).problem, BackupTarget::Problem::none);

    // writeSyxFile replaces an existing file without asking; the refusal comes only from
    // checkBackupTarget, which therefore has to be called first.
    ASSERT_EQ(writeSyxFile(path, {{0xF0, 0xF7}}), "");
    EXPECT_EQ(contents(), "\xF0\xF7");
}

TEST_F(SyxFile, AFolderThatCannotBeWrittenIsFoundBeforehandAndKeepsTheOldFile)
{
    // Permission bits don't hold root back, so the write would succeed and the test would fail for
    // no fault of the code.
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write in any folder";
    std::ofstream(path) << "old";
    // Only the folder loses its write permission; the old file itself could still be overwritten
    // in place. The expected refusal thus shows that writing needs a new entry in the folder,
    // which is what leaves the old content whole.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);

    const BackupTarget target = checkBackupTarget(path, true);
    EXPECT_EQ(target.problem, BackupTarget::Problem::cannotWrite);
    EXPECT_EQ(target.message, "cannot write " + path + ": Permission denied");
    EXPECT_EQ(writeSyxFile(path, {{0xF0, 0xF7}}), "cannot write " + path + ": Permission denied");
    EXPECT_EQ(contents(), "old");
}

TEST_F(SyxFile, AMissingFolderIsFoundBeforehand)
{
    // The folder "none" is not created, and the check is expected to report it rather than make
    // it.
    const std::string inMissing = (folder / "none" / "pmc10.syx").string();
    EXPECT_EQ(checkBackupTarget(inMissing, false).message, "cannot write " + inMissing + ": No such file or directory");
}

} // namespace
