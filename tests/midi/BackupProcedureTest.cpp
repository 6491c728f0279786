// The backup procedure: the input cleared before the first key, the walk to
// the dump, the recording, and the walk back whatever happened.

#include "BackupProcedure.h"
#include "FakeMidi.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// Notes each walk, with what the input had been asked by then.
class FakeWalker : public CommandWalker {
public:
    FakeWalker(FakeClock& clock, FakeMidiInput& input) : clock_(clock), input_(input) {}

    std::string walk(const std::string& command) override
    {
        walks.push_back(command + " after " + std::to_string(input_.calls.size()) + " input calls");
        if (onWalk)
            onWalk(command);
        clock_.sleepFor(milliseconds(500));
        return command == failing ? "the port was lost" : "";
    }

    std::vector<std::string> walks;
    std::string failing;
    std::function<void(const std::string&)> onWalk;

private:
    FakeClock& clock_;
    FakeMidiInput& input_;
};

class BackupProcedure : public testing::Test {
protected:
    BackupResult run() { return runBackup(keys, input, clock, limits, cancel, {}); }

    FakeClock clock;
    FakeMidiInput input{clock};
    FakeWalker keys{clock, input};
    RecordingLimits limits;
    std::atomic<bool> cancel{false};
};

TEST_F(BackupProcedure, DropsStaleBytesWalksToTheDumpRecordsItAndWalksBack)
{
    input.arrive(milliseconds(0), {0xF0, 0x66, 0xF7}); // stale, before the walk
    input.arrive(milliseconds(700), {0xF0, 0x01, 0xF7});

    const BackupResult result = run();

    EXPECT_EQ(result.recording.problem, BackupProblem::none);
    EXPECT_EQ(result.recording.messages, (std::vector<MidiBytes>{{0xF0, 0x01, 0xF7}}));
    EXPECT_EQ(result.walkBackFailure, "");
    ASSERT_EQ(keys.walks.size(), 2U);
    EXPECT_EQ(keys.walks[0], "mididatadumpcomplete after 1 input calls");
    EXPECT_EQ(input.calls.front(), "drop");
    EXPECT_EQ(keys.walks[1], "endmididatadumpcomplete after " + std::to_string(input.calls.size()) + " input calls");
}

TEST_F(BackupProcedure, WalksBackAfterAFailedRecording)
{
    const BackupResult result = run();
    EXPECT_EQ(result.recording.problem, BackupProblem::noData);
    EXPECT_EQ(keys.walks.size(), 2U);
    EXPECT_EQ(keys.walks[1].compare(0, 23, "endmididatadumpcomplete"), 0);
}

TEST_F(BackupProcedure, WalksBackAfterACancel)
{
    keys.onWalk = [this](const std::string&) { cancel = true; };
    const BackupResult result = run();
    EXPECT_EQ(result.recording.problem, BackupProblem::cancelled);
    EXPECT_EQ(keys.walks.size(), 2U);
}

TEST_F(BackupProcedure, TriesTheWayBackAlsoWhenTheWayThereFailed)
{
    keys.failing = "mididatadumpcomplete";
    const BackupResult result = run();
    EXPECT_EQ(result.recording.problem, BackupProblem::keysFailed);
    EXPECT_EQ(result.recording.failure, "the port was lost");
    EXPECT_EQ(input.calls, std::vector<std::string>{"drop"}) << "nothing is recorded";
    EXPECT_EQ(keys.walks.size(), 2U);
}

TEST_F(BackupProcedure, AGoodRecordingStaysGoodWhenTheWayBackFails)
{
    keys.failing = "endmididatadumpcomplete";
    input.arrive(milliseconds(700), {0xF0, 0x01, 0xF7});
    const BackupResult result = run();
    EXPECT_EQ(result.recording.problem, BackupProblem::none);
    EXPECT_EQ(result.walkBackFailure, "the port was lost");
}

} // namespace
