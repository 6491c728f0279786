// The recording rules through a fake MIDI input on a fake clock: what counts
// as a message, when a dump has ended, and each way it fails.

#include "DumpRecorder.h"
#include "FakeMidi.h"

#include <gtest/gtest.h>

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// Scripts a MIDI input as bytes with arrival times, runs recordDump over it to the end, and
// compares the result with what the rules demand. The table cases share one parameterised test;
// the cases that need an overrun, a failing read, a changed limit or a progress callback are tests
// of their own on the same fixture. The input is built on the fixture's fake clock, so the end
// time can be checked to the millisecond. Everything that arrives is scripted before recordDump is
// called, as the call returns only when the recording is over.
struct Arrival {
    long long ms;
    MidiBytes bytes;
};

struct RecordingCase {
    const char* name;
    std::vector<Arrival> arrivals;
    std::vector<MidiBytes> messages; // when the recording is good
    // BackupProblem::none marks a good recording; with any other value the table expects no
    // messages, even if some were complete.
    BackupProblem problem;
    // Compared with both the clock and the recording's duration, as each recording here starts at
    // time zero.
    long long endMs;     // when the recording ended, by the fake clock
    // Searched for as a substring, so "" matches any text and checks nothing by itself.
    const char* failure; // a part of the message, when it failed
};

void PrintTo(const RecordingCase& c, std::ostream* out)
{
    *out << c.name;
}

// Must stay above recordingCases: the table keeps pointers from c_str(), and objects at namespace
// scope in one file are initialised from top to bottom.
const std::string noDataMessage =
    "no data from hw:CARD=Fake,DEV=0: check the MIDI cable (PMC10 MIDI OUT to the interface's IN) and the port";

// Complete messages every 500 ms, never a pause long enough to end.
std::vector<Arrival> endlessMessages()
{
    std::vector<Arrival> arrivals;
    // The last message comes at 129600 ms, well past the 120 s at which the recording has to give
    // up, so the arrivals don't run out first.
    for (long long ms = 100; ms < 130000; ms += 500)
        arrivals.push_back({ms, {0xF0, 0x01, 0xF7}});
    return arrivals;
}

// 64 KiB messages, 17 of them a little over a mebibyte.
std::vector<Arrival> hugeDump()
{
    std::vector<Arrival> arrivals;
    // Sixteen messages make exactly 1024 KiB at 1600 ms, which is still allowed; the seventeenth,
    // at 1700 ms, crosses the limit, and the case expects the end there.
    for (long long ms = 100; ms < 1800; ms += 100)
        arrivals.push_back({ms, sysexOfSize(64 * 1024)});
    return arrivals;
}

// A good recording ends 1000 ms after the last byte that counts: 200 gives 1200, and 900 gives
// 1900. Real-time bytes (0xF8 and up) don't count, so those at 700 and 1100 leave the end at 1200.
// Without any System Exclusive data the wait lasts 10000 ms. A wrong status byte inside a message
// fails at once, at the time it arrives.
const RecordingCase recordingCases[] = {
    {"OneMessage", {{200, {0xF0, 0x01, 0x02, 0xF7}}}, {{0xF0, 0x01, 0x02, 0xF7}}, BackupProblem::none, 1200, ""},
    {"SeveralMessagesSplitAcrossReads",
     {{200, {0xF0, 0x01}}, {300, {0x02, 0xF7, 0xF0, 0x03}}, {900, {0xF7}}},
     {{0xF0, 0x01, 0x02, 0xF7}, {0xF0, 0x03, 0xF7}},
     BackupProblem::none,
     1900,
     ""},
    {"RealTimeBytesInsideAndBetweenAreDroppedAndDoNotDelayTheEnd",
     {{200, {0xF8, 0xF0, 0x01, 0xFE, 0x02, 0xF7, 0xF8}}, {700, {0xFE}}, {1100, {0xF8, 0xFE}}},
     {{0xF0, 0x01, 0x02, 0xF7}},
     BackupProblem::none,
     1200,
     ""},
    {"OtherMidiMessagesAroundTheDumpArePassedOver",
     {{100, {0xC0, 0x05}}, {200, {0xF0, 0x01, 0xF7, 0x90, 0x40, 0x7F}}},
     {{0xF0, 0x01, 0xF7}},
     BackupProblem::none,
     1200,
     ""},
    {"SilentDevice", {}, {}, BackupProblem::noData, 10000, noDataMessage.c_str()},
    {"RealTimeBytesAloneAreNoData", {{100, {0xFE}}, {400, {0xF8}}}, {}, BackupProblem::noData, 10000,
     noDataMessage.c_str()},
    {"OtherMidiMessagesOnly", {{500, {0x90, 0x40, 0x7F}}}, {}, BackupProblem::noSysex, 10000,
     "no System Exclusive data from hw:CARD=Fake,DEV=0"},
    {"StatusByteInsideAMessage", {{200, {0xF0, 0x01, 0x90, 0xF7}}}, {}, BackupProblem::incomplete, 200,
     "an incomplete System Exclusive message came from hw:CARD=Fake,DEV=0 (2 bytes of it): the status byte 0x90"},
    {"StartInsideAMessage", {{200, {0xF0, 0x01}}, {300, {0xF0, 0xF7}}}, {}, BackupProblem::incomplete, 300,
     "the status byte 0xF0 came inside it"},
    {"TimeOutInsideAMessage", {{200, {0xF0, 0x01, 0x02}}, {700, {0xFE}}}, {}, BackupProblem::incomplete, 1200,
     "(3 bytes of it): it has no end (F7) after 1 s without a byte"},
    {"DeviceThatNeverStops", endlessMessages(), {}, BackupProblem::tooLong, 120000,
     "the data from hw:CARD=Fake,DEV=0 did not end within 120 s"},
    {"MoreThanOneMebibyte", hugeDump(), {}, BackupProblem::tooLarge, 1700,
     "more than 1024 KiB came from hw:CARD=Fake,DEV=0"},
};

class RecordingRules : public testing::TestWithParam<RecordingCase> {
protected:
    // Must be declared before input, which is constructed from it: members are initialised in the
    // order of their declaration.
    FakeClock clock;
    FakeMidiInput input{clock};
    RecordingLimits limits;
    std::atomic<bool> cancel{false};
};

TEST_P(RecordingRules, RecordsOrFailsAsTheRulesSay)
{
    for (const Arrival& arrival : GetParam().arrivals)
        input.arrive(milliseconds(arrival.ms), arrival.bytes);

    // The empty last argument stands for no progress callback, so these cases also show that a
    // recording works without one.
    const Recording recording = recordDump(input, clock, limits, cancel, {});

    EXPECT_EQ(recording.problem, GetParam().problem);
    EXPECT_NE(recording.failure.find(GetParam().failure), std::string::npos) << recording.failure;
    EXPECT_EQ(recording.messages, GetParam().messages);
    EXPECT_EQ(clock.now(), milliseconds(GetParam().endMs));
    EXPECT_EQ(recording.duration, milliseconds(GetParam().endMs));
    // The byte count covers only what the returned messages hold. In the case with real-time bytes
    // ten bytes arrive but four are counted, and a failed recording counts none.
    std::size_t bytes = 0;
    for (const MidiBytes& message : recording.messages)
        bytes += message.size();
    EXPECT_EQ(recording.bytes, bytes);
}

// The case names become parts of test names, so each must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RecordingRules, testing::ValuesIn(recordingCases),
                         [](const testing::TestParamInfo<RecordingCase>& info) { return info.param.name; });

// Takes over the fixture's members for tests written with TEST_F. Those have no parameter, so they
// must not call GetParam.
class Recording_ : public RecordingRules {};

TEST_F(Recording_, AnOverrunFailsIt)
{
    input.arrive(milliseconds(200), {0xF0, 0x01, 0xF7});
    // The overrun comes after a complete message but before the idle time is over at 1200 ms. The
    // message is given up too, since lost bytes make the whole dump doubtful.
    input.overrun(milliseconds(300), 12);

    const Recording recording = recordDump(input, clock, limits, cancel, {});

    EXPECT_EQ(recording.problem, BackupProblem::overrun);
    EXPECT_EQ(recording.failure, "12 bytes from hw:CARD=Fake,DEV=0 were lost because they were not read in time; "
                                 "try again with less running");
    EXPECT_TRUE(recording.messages.empty());
}

TEST_F(Recording_, AFailedReadFailsIt)
{
    input.arrive(milliseconds(200), {0xF0, 0x01, 0xF7});
    // Has to lie before 1200 ms, where the recording would otherwise end well.
    input.failFrom(milliseconds(500));

    const Recording recording = recordDump(input, clock, limits, cancel, {});

    EXPECT_EQ(recording.problem, BackupProblem::inputFailed);
    EXPECT_EQ(recording.failure, "cannot read the MIDI port hw:CARD=Fake,DEV=0: No such device");
}

TEST_F(Recording_, TheIdleTimeIsChosen)
{
    // The second message follows after 200 ms, just inside the chosen 250 ms, and the end comes at
    // 400 + 250 = 650 ms.
    limits.idle = milliseconds(250);
    input.arrive(milliseconds(200), {0xF0, 0x01, 0xF7});
    input.arrive(milliseconds(400), {0xF0, 0x02, 0xF7});

    const Recording recording = recordDump(input, clock, limits, cancel, {});

    EXPECT_EQ(recording.problem, BackupProblem::none);
    EXPECT_EQ(recording.messages.size(), 2U);
    EXPECT_EQ(clock.now(), milliseconds(650));
}

// Progress and a cancel need reads that come back often, also while no
// byte arrives.
TEST_F(Recording_, ReportsProgressAtLeastTenTimesASecond)
{
    input.arrive(milliseconds(200), {0xF0, 0x01, 0x02});
    input.arrive(milliseconds(450), {0xFE, 0x03, 0xF7});
    std::vector<TransferProgress> seen;

    recordDump(input, clock, limits, cancel, [&seen](const TransferProgress& now) { seen.push_back(now); });

    // Each noted call has the form "read " and its time limit in milliseconds. A limit of at most
    // 100, with one report for each read, gives the ten reports a second.
    for (const std::string& call : input.calls) {
        ASSERT_EQ(call.compare(0, 5, "read "), 0);
        EXPECT_LE(std::stoi(call.substr(5)), 100);
    }
    ASSERT_EQ(seen.size(), input.calls.size());
    EXPECT_EQ(seen[0].bytes, 0U);
    // Before the first byte the time is counted from the start of the recording.
    EXPECT_EQ(seen[0].sinceLastByte, milliseconds(100));
    EXPECT_EQ(seen[1].bytes, 3U);
    EXPECT_EQ(seen[1].messages, 0U);
    EXPECT_EQ(seen[1].sinceLastByte, microseconds(0));
    EXPECT_EQ(seen[2].sinceLastByte, milliseconds(100));
    // Six bytes arrive but five count: the 0xFE is dropped before counting.
    EXPECT_EQ(seen.back().bytes, 5U);
    EXPECT_EQ(seen.back().messages, 1U);
    EXPECT_EQ(seen.back().sinceLastByte, milliseconds(1000));
}

// A busy machine holds the reader up for longer than the idle time while
// the dump goes on: it takes the bytes that waited, and does not call the
// message broken or the dump ended.
TEST_F(Recording_, AReaderHeldUpPastTheTimeLimitsTakesTheBytesThatWaitedFirst)
{
    input.arrive(milliseconds(100), {0xF0, 0x01});
    input.arrive(milliseconds(1500), {0x02, 0xF7});
    input.arrive(milliseconds(2600), {0xF0, 0x03, 0xF7});
    // Held up after the first read, until after the second part came.
    const Recording recording = recordDump(input, clock, limits, cancel, [this](const TransferProgress&) {
        // Jumps from 100 to 1700 ms, past the idle end at 1100, while the part from 1500 waits
        // unread. The third part, at 2600, is caught only if the idle time runs from the read at
        // 1700 (to 2700) and not from the arrival at 1500 (to 2500).
        if (clock.now() == milliseconds(100))
            clock.moveTo(milliseconds(1700));
    });

    EXPECT_EQ(recording.problem, BackupProblem::none) << recording.failure;
    EXPECT_EQ(recording.messages, (std::vector<MidiBytes>{{0xF0, 0x01, 0x02, 0xF7}, {0xF0, 0x03, 0xF7}}));
}

TEST_F(Recording_, ACancelEndsItAtTheNextRead)
{
    input.arrive(milliseconds(200), {0xF0, 0x01, 0xF7});
    const Recording recording = recordDump(input, clock, limits, cancel, [this](const TransferProgress& now) {
        if (now.messages == 1)
            cancel = true;
    });

    EXPECT_EQ(recording.problem, BackupProblem::cancelled);
    EXPECT_EQ(recording.failure, "the backup was cancelled");
    EXPECT_TRUE(recording.messages.empty());
    // The clock still stands at the message's arrival, so no further wait took place after the
    // cancel.
    EXPECT_EQ(clock.now(), milliseconds(200));
}

} // namespace
