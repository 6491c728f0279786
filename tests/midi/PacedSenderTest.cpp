// The restore's pacing: every write and every wait on the fake clock.

#include "FakeMidi.h"
#include "PacedSender.h"

#include <gtest/gtest.h>

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

class PacedSender : public testing::Test {
protected:
    FakeClock clock;
    FakeMidiOutput output{clock};
    RestorePacing pacing;
    std::atomic<bool> cancel{false};
    const std::vector<MidiBytes> messages{sysexOfSize(100), sysexOfSize(10), sysexOfSize(3)};
};

TEST_F(PacedSender, WaitsEachMessagesWireTimeAndTheGapBeforeTheNext)
{
    std::vector<TransferProgress> seen;
    const RestoreResult result = sendPaced(output, clock, messages, pacing, cancel,
                                           [&seen](const TransferProgress& now) { seen.push_back(now); });

    EXPECT_EQ(result.failure, "");
    EXPECT_EQ(result.messagesSent, 3U);
    EXPECT_EQ(result.bytesSent, 113U);
    EXPECT_EQ(clock.sleeps, (std::vector<microseconds>{microseconds(100 * 320 + 150000),
                                                       microseconds(10 * 320 + 150000)}));
    ASSERT_EQ(output.written.size(), 3U);
    EXPECT_EQ(output.written[0], std::make_pair(microseconds(0), messages[0]));
    EXPECT_EQ(output.written[1], std::make_pair(microseconds(182000), messages[1]));
    EXPECT_EQ(output.written[2], std::make_pair(microseconds(335200), messages[2]));
    EXPECT_EQ(result.duration, microseconds(335200));
    ASSERT_EQ(seen.size(), 3U);
    EXPECT_EQ(seen[1].bytes, 110U);
    EXPECT_EQ(seen[1].messages, 2U);
}

TEST_F(PacedSender, TheGapIsChosen)
{
    pacing.gap = milliseconds(0);
    sendPaced(output, clock, messages, pacing, cancel, {});
    EXPECT_EQ(clock.sleeps, (std::vector<microseconds>{microseconds(32000), microseconds(3200)}));
}

TEST_F(PacedSender, AFailedWriteEndsIt)
{
    output.failingWrite = 1;
    const RestoreResult result = sendPaced(output, clock, messages, pacing, cancel, {});
    EXPECT_EQ(result.failure, "cannot write to the MIDI port hw:CARD=Fake,DEV=0: No such device");
    EXPECT_EQ(result.messagesSent, 1U);
    EXPECT_EQ(output.written.size(), 1U);
}

TEST_F(PacedSender, ACancelEndsItBetweenTwoMessages)
{
    const RestoreResult result = sendPaced(output, clock, messages, pacing, cancel,
                                           [this](const TransferProgress&) { cancel = true; });
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.failure, "the restore was cancelled after 1 of 3 messages");
    EXPECT_EQ(output.written.size(), 1U);
    EXPECT_TRUE(clock.sleeps.empty());
}

} // namespace
