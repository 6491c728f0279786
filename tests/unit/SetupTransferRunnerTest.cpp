// The backup and restore beside a front end's thread: one at a time, the
// backup's keys through the worker, its dump kept or written to the file the
// user chose, its progress told.

#include "BackupProcedure.h"
#include "CoreTestSupport.h"
#include "DeviceWorker.h"
#include "FakeMidi.h"
#include "Pmc10.h"
#include "ScratchFile.h"
#include "SetupTransferRunner.h"
#include "WorkerHold.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>

namespace {

using std::chrono::milliseconds;

// Every status the runner tells, and a wait for the end of a run.
class StatusLog {
public:
    // Runs on the thread that tells the status while the test may be waiting in waitForEnd, so the
    // list changes under the mutex and the waiter is woken.
    void add(const TransferStatus& status)
    {
        std::lock_guard<std::mutex> lock(mutex);
        told.push_back(status);
        changed.notify_all();
    }
    // The end of the run after the one whose end was waited for last.
    TransferStatus waitForEnd()
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate steps unseen past the running statuses and stops at the first that ends a
        // run. With running, running, succeeded it stops at index 2, and the return below hands
        // out that status and leaves unseen at 3. The next call therefore waits for the end of a
        // later run, and an end told before the call is not missed.
        changed.wait(lock, [this] {
            for (; unseen < told.size(); ++unseen)
                if (told[unseen].phase != TransferStatus::Phase::running)
                    return true;
            return false;
        });
        return told[unseen++];
    }
    // Hands out a copy, so a test can go through it without the lock while statuses are still
    // being added.
    std::vector<TransferStatus> all()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return told;
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<TransferStatus> told;
    // Index of the first status waitForEnd has not dealt with yet; all() neither reads nor moves
    // it.
    std::size_t unseen = 0;
};

// The members are built in the order they need each other: the worker on the device, the fakes on
// the clock, the ports on both fakes. The runner comes last and so is destroyed first, while the
// worker, ports, clock and log it works with still exist.
class Runner : public testing::Test {
protected:
    void SetUp() override
    {
        fakeport::clearEvents();
        // Both walks are pressed directly on the device before any run starts, so the worker has
        // no job that could mix its keys with them. What they leave is the yardstick for the
        // strokes of a backup.
        device.sendCommand(dumpStartCommand, false);
        device.sendCommand(dumpEndCommand, false);
        walks = strokes(fakeport::events());
        fakeport::clearEvents();
        runner.setListener([this](const TransferStatus& status) { log.add(status); });
    }
    // The listener holds a pointer to this fixture, so it is taken away before the members it
    // writes to go.
    void TearDown() override { runner.setListener({}); }

    StreamCapture output{std::cout};
    Pmc10 device{fakeport::open(), fakeport::opener()};
    std::string walks;
    DeviceWorker worker{device};
    FakeClock clock;
    FakeMidiInput input{clock};
    FakeMidiOutput midiOut{clock};
    FakeMidiPorts ports{input, midiOut};
    StatusLog log;
    SetupTransferRunner runner{worker, ports, clock, ""};
};

// Two messages with a MIDI clock byte, 0xF8, between them. dumpFile is the same without that byte:
// 3 + 4 = 7 bytes, the count the status texts quote.
const MidiBytes dump{0xF0, 0x01, 0xF7, 0xF8, 0xF0, 0x02, 0x03, 0xF7};
const MidiBytes dumpFile{0xF0, 0x01, 0xF7, 0xF0, 0x02, 0x03, 0xF7};

TEST_F(Runner, ABackupWalksThroughTheWorkerAndKeepsTheDumpThatARestoreLeaves)
{
    input.arrive(milliseconds(1), dump);
    ASSERT_EQ(runner.startBackup(), "");
    const TransferStatus end = log.waitForEnd();

    EXPECT_EQ(end.kind, TransferStatus::Kind::backup);
    EXPECT_EQ(end.phase, TransferStatus::Phase::succeeded);
    // The whole dump arrives at 1 ms of the fake clock; the 1.0 s is the silence that has to pass
    // before the dump counts as ended.
    EXPECT_EQ(end.text, "backed up 2 messages, 7 bytes in 1.0 s from hw:CARD=Fake,DEV=0");
    EXPECT_EQ(strokes(fakeport::events()), walks);
    // Nothing follows "input " because startBackup was given no port name.
    EXPECT_EQ(ports.opened(), std::vector<std::string>{"input "});
    ASSERT_TRUE(runner.keptBackup());
    EXPECT_EQ(runner.keptBackup()->content, dumpFile);

    ASSERT_EQ(runner.startRestore({{0xF0, 0x05, 0xF7}}, "a.syx", "hw:CARD=Fake,DEV=0"), "");
    EXPECT_EQ(log.waitForEnd().kind, TransferStatus::Kind::restore);
    // The restore sends another message than the dump, so a kept backup overwritten by it would
    // show here.
    ASSERT_TRUE(runner.keptBackup());
    EXPECT_EQ(runner.keptBackup()->content, dumpFile);
}

TEST_F(Runner, ASecondStartIsRefusedAndACancelWalksBack)
{
    // With the worker held, the backup cannot get its keys pressed and stays under way, so the
    // refusals below do not depend on timing.
    WorkerHold hold(worker);
    ASSERT_EQ(runner.startBackup(), "");
    const std::string busy = "a backup of the PMC10's setup is under way: wait for its end or cancel it";
    EXPECT_EQ(runner.startBackup(), busy);
    EXPECT_EQ(runner.startRestore({{0xF0, 0xF7}}, "a.syx", "hw:CARD=Fake,DEV=0"), busy);
    EXPECT_EQ(runner.status().phase, TransferStatus::Phase::running);

    // The cancel comes before the release, so it is in place before the first key can go out. The
    // strokes below still hold both walks.
    runner.cancel();
    hold.release();
    const TransferStatus end = log.waitForEnd();

    EXPECT_EQ(end.phase, TransferStatus::Phase::failed);
    EXPECT_EQ(end.text, "the backup was cancelled");
    EXPECT_EQ(strokes(fakeport::events()), walks);
    EXPECT_FALSE(runner.keptBackup());
    // The one port opened is the backup's own; the refused backup and restore opened none.
    EXPECT_EQ(ports.opened().size(), 1u);
}

TEST_F(Runner, ARestoreSendsPacedToThePortNamedAndPressesNoKey)
{
    const std::vector<MidiBytes> messages{{0xF0, 0x01, 0xF7}, {0xF0, 0x02, 0x03, 0xF7}};
    ASSERT_EQ(runner.startRestore(messages, "a.syx", "hw:CARD=Fake,DEV=0"), "");
    const TransferStatus end = log.waitForEnd();

    EXPECT_EQ(end.phase, TransferStatus::Phase::succeeded);
    EXPECT_EQ(end.totalMessages, 2u);
    EXPECT_EQ(end.totalBytes, 7u);
    EXPECT_EQ(end.text, "restored 2 messages, 7 bytes in 0.2 s from a.syx to hw:CARD=Fake,DEV=0");
    EXPECT_EQ(ports.opened(), std::vector<std::string>{"output hw:CARD=Fake,DEV=0"});
    ASSERT_EQ(midiOut.written.size(), 2u);
    EXPECT_EQ(midiOut.written[1].second, messages[1]);
    // The second message starts after the first one's time on the wire and a pause. A MIDI byte
    // takes 320 microseconds, ten bits at 31250 baud, so three bytes take 960, and with the pause
    // of 150000 the gap is 150960 microseconds.
    EXPECT_EQ(midiOut.written[1].first - midiOut.written[0].first, std::chrono::microseconds(3 * 320 + 150000));
    EXPECT_EQ(fakeport::events(), std::vector<std::string>{});
}

TEST_F(Runner, APortThatDoesNotOpenEndsTheRunWithItsMessageBeforeAnyKey)
{
    const std::string busy = "the MIDI port hw:CARD=Fake,DEV=0 is busy: another program holds it";
    // The failure stays set for both runs below. Each start still returns an empty text, since the
    // port is opened within the run and its message comes as the text of the end.
    ports.fail({MidiProblem::busy, busy});
    ASSERT_EQ(runner.startBackup(), "");
    EXPECT_EQ(log.waitForEnd().text, busy);
    ASSERT_EQ(runner.startRestore({{0xF0, 0xF7}}, "a.syx", "hw:CARD=Fake,DEV=0"), "");
    const TransferStatus end = log.waitForEnd();
    EXPECT_EQ(end.kind, TransferStatus::Kind::restore);
    EXPECT_EQ(end.phase, TransferStatus::Phase::failed);
    EXPECT_EQ(end.text, busy);
    EXPECT_EQ(fakeport::events(), std::vector<std::string>{});
}

// A byte every 10 ms for a second, then the second that ends the dump: the
// page hears of it twenty times, not a hundred and ten.
TEST_F(Runner, ProgressIsToldAtMostTenTimesASecond)
{
    // Gives 100 bytes at 1, 11, 21 and so on to 991 ms: 0xF0 first, then 99 data bytes. The 0xF7
    // at 1001 ms completes the one message.
    for (int at = 1; at <= 1000; at += 10)
        input.arrive(milliseconds(at), {static_cast<std::uint8_t>(at == 1 ? 0xF0 : 0x01)});
    input.arrive(milliseconds(1001), {0xF7});
    ASSERT_EQ(runner.startBackup(), "");
    EXPECT_EQ(log.waitForEnd().phase, TransferStatus::Phase::succeeded);

    std::size_t progressTold = 0;
    // Counts the running statuses that carry a text, each comparison adding 0 or 1. The first
    // status of the run has an empty text, as the last check shows, and is left out.
    for (const TransferStatus& status : log.all())
        progressTold += status.phase == TransferStatus::Phase::running && !status.text.empty();
    // The second of bytes, and the second without a byte that ends the dump.
    const auto tenths = clock.now() / milliseconds(100);
    // Dividing two durations gives a whole number and drops the rest: the last byte at 1001 ms and
    // a second of silence make 2001 ms, hence 20.
    EXPECT_EQ(tenths, 20);
    // One telling more than the tenths is allowed, as both ends of the time may bring one.
    EXPECT_GE(progressTold, 20u);
    EXPECT_LE(progressTold, 21u);
    EXPECT_EQ(log.all().front().text, "");
}

TEST_F(Runner, ThePortChosenIsTheOnlyOneThereIs)
{
    EXPECT_EQ(runner.choosePort(MidiDirection::output).port->name, "hw:CARD=Fake,DEV=0");
    // The result holds either a port or a failure. The failure is set after the first choice, so
    // both sides are seen, and neither choice opens a port.
    ports.fail({MidiProblem::noInterface, ""});
    EXPECT_EQ(runner.choosePort(MidiDirection::input).failure.problem, MidiProblem::noInterface);
    EXPECT_TRUE(ports.opened().empty());
}

// A backup to a file the user chose, in place of the one kept.
class RunnerToFile : public Runner {
protected:
    // Must stand before path, which refers into it.
    ScratchFile file{"runner-backup"};
    const std::string& path = file.path;

    std::string contents() const { return file.contents(); }
};

TEST_F(RunnerToFile, ABackupWritesWhatThePmc10SentAndSaysWhere)
{
    input.arrive(milliseconds(1), dump);
    ASSERT_EQ(runner.startBackup({}, ChosenBackupFile{path, false}), "");
    const TransferStatus end = log.waitForEnd();

    EXPECT_EQ(end.phase, TransferStatus::Phase::succeeded);
    EXPECT_EQ(end.text, "backed up 2 messages, 7 bytes in 1.0 s from hw:CARD=Fake,DEV=0 to " + path);
    EXPECT_EQ(strokes(fakeport::events()), walks);
    EXPECT_EQ(contents(), std::string(dumpFile.begin(), dumpFile.end()));
    // A backup written to a chosen file is not kept in the runner as well.
    EXPECT_FALSE(runner.keptBackup());
}

TEST_F(RunnerToFile, AFileThereIsRefusedBeforeAnyKeyUnlessItMayBeReplaced)
{
    std::ofstream(path) << "old";
    // The start itself is accepted: the file is looked at within the run, so the refusal arrives
    // as a failed end and not as the text returned here.
    ASSERT_EQ(runner.startBackup({}, ChosenBackupFile{path, false}), "");
    const TransferStatus refused = log.waitForEnd();

    EXPECT_EQ(refused.phase, TransferStatus::Phase::failed);
    EXPECT_EQ(refused.text, path + " exists already; nothing was pressed");
    EXPECT_EQ(fakeport::events(), std::vector<std::string>{});
    EXPECT_TRUE(input.calls.empty());
    EXPECT_EQ(contents(), "old");

    // The dump is queued only now, after the refused run, which the empty input.calls shows never
    // read any.
    input.arrive(milliseconds(1), dump);
    ASSERT_EQ(runner.startBackup({}, ChosenBackupFile{path, true}), "");
    EXPECT_EQ(log.waitForEnd().phase, TransferStatus::Phase::succeeded);
    EXPECT_EQ(contents(), std::string(dumpFile.begin(), dumpFile.end()));
}

// A recording broken by a status byte walks back and leaves the old file.
TEST_F(RunnerToFile, ABackupThatFailsWalksBackAndWritesNothing)
{
    std::ofstream(path) << "old";
    input.arrive(milliseconds(1), {0xF0, 0x01, 0x90});
    // Replacing is allowed, so only the broken recording protects the old text.
    ASSERT_EQ(runner.startBackup({}, ChosenBackupFile{path, true}), "");
    const TransferStatus end = log.waitForEnd();

    EXPECT_EQ(end.phase, TransferStatus::Phase::failed);
    // Looks for the closing part alone and leaves the wording of the reason before it open; the
    // full text is printed on a mismatch.
    EXPECT_NE(end.text.find("; " + path + " was not written"), std::string::npos) << end.text;
    EXPECT_EQ(strokes(fakeport::events()), walks);
    EXPECT_EQ(contents(), "old");
}

} // namespace
