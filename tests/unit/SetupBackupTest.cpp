// The backup every front end runs: its keys walk through the device worker,
// the file is refused before any key, and written only from a good recording.

#include "CoreTestSupport.h"
#include "DeviceWorker.h"
#include "FakeMidi.h"
#include "Pmc10.h"
#include "ScratchFile.h"
#include "SetupBackup.h"
#include "WorkerHold.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

namespace {

using std::chrono::milliseconds;

// What the fake port sees of the walk to the dump and back, pressed directly.
std::string strokesOfDumpWalks(Pmc10& device)
{
    // The expected strokes come from the same device, so the tests hold no key list of their own.
    // Events left from before go first, or they would count as part of the walks.
    fakeport::clearEvents();
    device.sendCommand(dumpStartCommand, false);
    device.sendCommand(dumpEndCommand, false);
    const std::string walks = strokes(fakeport::events());
    // Leaves an empty record, so that a test compares the strokes of its backup alone.
    fakeport::clearEvents();
    return walks;
}

class SetupBackupTest : public testing::Test {
protected:
    void SetUp() override { fakeport::clearEvents(); }

    // The worker lives for this one call, which returns when the backup is over, so a test
    // prepares input, cancel and the write limit beforehand.
    SetupBackup run(bool replace)
    {
        DeviceWorker worker(device);
        return backUpSetup(path, replace, worker, input, clock, limits, cancel, {});
    }

    StreamCapture output{std::cout};
    Pmc10 device{fakeport::open(), fakeport::opener()};
    // The order of the members matters: input is built on clock, and path refers into file.
    FakeClock clock;
    FakeMidiInput input{clock};
    RecordingLimits limits;
    std::atomic<bool> cancel{false};
    ScratchFile file{"setup-backup"};
    const std::string& path = file.path;
};

TEST_F(SetupBackupTest, WalksToTheDumpThroughTheWorkerRecordsItWalksBackAndWritesTheFile)
{
    const std::string walks = strokesOfDumpWalks(device);
    // The 0xF8 between the two messages is a MIDI clock byte, which may fall anywhere in the
    // stream. Eight bytes arrive and seven reach the file.
    input.arrive(milliseconds(1), {0xF0, 0x01, 0xF7, 0xF8, 0xF0, 0x02, 0x03, 0xF7});

    const SetupBackup backup = run(false);

    EXPECT_EQ(backup.step, SetupBackup::Step::written) << backup.problem;
    EXPECT_EQ(strokes(fakeport::events()), walks);
    EXPECT_EQ(file.contents(), std::string("\xF0\x01\xF7\xF0\x02\x03\xF7"));
}

// Each way a backup goes wrong walks back and leaves the old file as it was.
TEST_F(SetupBackupTest, AFailedRecordingWalksBackAndWritesNothing)
{
    const std::string walks = strokesOfDumpWalks(device);
    std::ofstream(path) << "old";
    input.arrive(milliseconds(1), {0xF0, 0x01, 0x90}); // broken by a status byte

    // Replacing is allowed here, so the old file gets past the check before the keys and only the
    // failed recording keeps its text.
    const SetupBackup backup = run(true);

    EXPECT_EQ(backup.step, SetupBackup::Step::failed);
    EXPECT_EQ(backup.result.recording.problem, BackupProblem::incomplete);
    EXPECT_EQ(strokes(fakeport::events()), walks);
    EXPECT_EQ(file.contents(), "old");
}

TEST_F(SetupBackupTest, ACancelWalksBackAndWritesNothing)
{
    const std::string walks = strokesOfDumpWalks(device);
    // Set before the run starts, and still the strokes below are those of both walks: a cancel
    // does not leave out the way back.
    cancel = true;

    const SetupBackup backup = run(false);

    EXPECT_EQ(backup.result.recording.problem, BackupProblem::cancelled);
    EXPECT_EQ(strokes(fakeport::events()), walks);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(SetupBackupTest, AnExistingFileIsRefusedBeforeAnyKeyUnlessReplaced)
{
    std::ofstream(path) << "old";

    const SetupBackup backup = run(false);

    EXPECT_EQ(backup.step, SetupBackup::Step::refused);
    EXPECT_EQ(backup.refusal, BackupTarget::Problem::exists);
    // Compares the whole record and not just the strokes, so any other write to the port would
    // show too.
    EXPECT_EQ(fakeport::events(), std::vector<std::string>{});
    EXPECT_TRUE(input.calls.empty());
    EXPECT_EQ(file.contents(), "old");
}

TEST_F(SetupBackupTest, APortLostOnTheWayIsTheWalksFailure)
{
    fakeport::failWritesAfter(3);

    const SetupBackup backup = run(false);

    EXPECT_EQ(backup.step, SetupBackup::Step::failed);
    EXPECT_EQ(backup.result.recording.problem, BackupProblem::keysFailed);
    EXPECT_NE(backup.problem, "");
    EXPECT_FALSE(std::filesystem::exists(path));
    // -1 lifts the limit again; it is set in the fake port, not in a member that goes with the
    // fixture.
    fakeport::failWritesAfter(-1);
}

TEST_F(SetupBackupTest, AWalkTheWorkerDropsUnrunReturnsWithItsFailure)
{
    DeviceWorker worker(device);
    WorkerHold hold(worker);
    WorkerCommandWalker keys(worker);
    std::future<std::string> walk = std::async(std::launch::async, [&keys] { return keys.walk(dumpStartCommand); });
    // keys.walk blocks its caller, hence the second thread. The drop must wait until the walk is
    // in the queue: an earlier one would find nothing, and the walk would run once the hold is
    // released.
    while (worker.state().waiting.empty())
        std::this_thread::yield();
    worker.dropWaiting();
    EXPECT_EQ(walk.get(), std::string("the walk ") + dumpStartCommand + " was dropped before it ran");
    // The worker gets free and runs dry before the events are read, so a walk wrongly left in the
    // queue would have pressed its keys by then.
    hold.release();
    worker.waitUntilIdle();
    EXPECT_EQ(fakeport::events(), std::vector<std::string>{});
}

} // namespace
