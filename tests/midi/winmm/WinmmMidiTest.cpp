#include "FakeWinmm.h"
#include "WinmmMidiInput.h"
#include "WinmmMidiPorts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using namespace std::chrono_literals;

// The ports over a fake winmm with one interface, "UM-ONE", in and out.
class WinmmMidiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        winmm.inputs = {L"UM-ONE"};
        winmm.outputs = {L"UM-ONE"};
    }
    void TearDown() override { EXPECT_THAT(winmm.misuse(), IsEmpty()); }

    std::unique_ptr<MidiInput> openInput(const std::string& name = "UM-ONE")
    {
        OpenedMidi<MidiInput> opened = ports.openInput(name);
        EXPECT_TRUE(opened.port) << opened.failure.message;
        return std::move(opened.port);
    }

    // Reads until count bytes came, as long as a busy machine may take.
    static MidiBytes readBytes(MidiInput& input, std::size_t count)
    {
        MidiBytes bytes;
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (bytes.size() < count && std::chrono::steady_clock::now() < deadline)
            EXPECT_TRUE(input.read(bytes, 100ms)) << input.failure();
        return bytes;
    }

    bool sendsWhole(const MidiBytes& bytes) { return winmm.sendSysex(bytes) == bytes.size(); }

    FakeWinmm winmm;
    WinmmMidiPorts ports{FakeWinmm::functions()};
};

MidiBytes sysex(std::size_t dataBytes, std::uint8_t seed)
{
    MidiBytes message{0xF0};
    for (std::size_t i = 0; i < dataBytes; ++i)
        message.push_back(static_cast<std::uint8_t>((seed + i) & 0x7F));
    message.push_back(0xF7);
    return message;
}

TEST_F(WinmmMidiTest, PortsAreNamedAsWindowsShowsThemAndPairedByName)
{
    winmm.inputs = {L"UM-ONE", L"\u00dcber MIDI 1", L"UM-ONE"};
    winmm.outputs = {L"Microsoft GS Wavetable Synth", L"UM-ONE", L"UM-ONE"};
    std::vector<std::string> listed;
    for (const MidiPortEntry& port : ports.list())
        listed.push_back(port.name + " " + port.details);
    EXPECT_THAT(listed, ElementsAre("UM-ONE (in, out)", "\xc3\x9c" "ber MIDI 1 (in)", "UM-ONE #2 (in, out)",
                                    "Microsoft GS Wavetable Synth (out)"));

    const std::unique_ptr<MidiInput> input = openInput("UM-ONE #2");
    EXPECT_EQ(winmm.openedInput(), 2u);
    OpenedMidi<MidiOutput> output = ports.openOutput("UM-ONE #2");
    ASSERT_TRUE(output.port) << output.failure.message;
    EXPECT_EQ(winmm.openedOutput(), 2u);
    EXPECT_EQ(output.port->name(), "UM-ONE #2");
}

TEST_F(WinmmMidiTest, ANameChoosesAsOnLinux)
{
    EXPECT_TRUE(ports.openInput("").port);
    const OpenedMidi<MidiInput> missing = ports.openInput("UM-TWO");
    EXPECT_EQ(missing.failure.problem, MidiProblem::noSuchPort);
    EXPECT_EQ(missing.failure.message, "there is no MIDI port UM-TWO; the ones there are:\n  UM-ONE  (in, out)");
    winmm.inputs.clear();
    EXPECT_EQ(ports.openInput("").failure.problem, MidiProblem::noInterface);
}

TEST_F(WinmmMidiTest, ADeviceThatFailsToOpenSaysWhy)
{
    struct Case {
        MMRESULT result;
        MidiProblem problem;
        std::string message;
    };
    const Case cases[] = {
        {MMSYSERR_ALLOCATED, MidiProblem::busy,
         "the MIDI port UM-ONE is busy: another program holds it (a MIDI or music program may); end its use of the "
         "port and try again"},
        {MMSYSERR_BADDEVICEID, MidiProblem::noSuchPort, "the MIDI port UM-ONE is gone: is the interface unplugged?"},
        {MMSYSERR_NOMEM, MidiProblem::failed, "cannot open the MIDI port UM-ONE: MMSYSERR_NOMEM, out of memory"},
    };
    for (const Case& test : cases) {
        winmm.inputOpenResults[0] = test.result;
        winmm.outputOpenResults[0] = test.result;
        const OpenedMidi<MidiInput> input = ports.openInput("UM-ONE");
        const OpenedMidi<MidiOutput> output = ports.openOutput("UM-ONE");
        EXPECT_FALSE(input.port);
        EXPECT_FALSE(output.port);
        for (const MidiFailure& failure : {input.failure, output.failure}) {
            EXPECT_EQ(failure.problem, test.problem) << test.message;
            EXPECT_EQ(failure.message, test.message);
        }
    }
    EXPECT_FALSE(winmm.inputOpen());
}

// More buffer fills than there are buffers, each buffer queued again: 512
// messages of 128 bytes, one buffer each, or one message through them all.
TEST_F(WinmmMidiTest, ADumpOf64KiBArrivesWholeThroughManyBufferFills)
{
    MidiBytes messages;
    for (int i = 0; i < 512; ++i) {
        const MidiBytes message = sysex(126, static_cast<std::uint8_t>(i));
        messages.insert(messages.end(), message.begin(), message.end());
    }
    const struct {
        const char* name;
        MidiBytes dump;
    } dumps[] = {{"short messages", messages}, {"one long message", sysex(64 * 1024, 3)}};
    for (const auto& test : dumps) {
        const std::unique_ptr<MidiInput> input = openInput();
        const std::size_t handedBackBefore = winmm.buffersHandedBack();
        bool whole = false;
        std::thread device([&] { whole = winmm.sendSysex(test.dump) == test.dump.size(); });
        const MidiBytes received = readBytes(*input, test.dump.size());
        device.join();
        EXPECT_TRUE(whole) << test.name;
        EXPECT_EQ(received, test.dump) << test.name;
        EXPECT_GT(winmm.buffersHandedBack() - handedBackBefore, sysexBufferCount) << test.name;
        std::size_t dropped = 1;
        EXPECT_TRUE(input->overrunBytes(dropped));
        EXPECT_EQ(dropped, 0u);
    }
}

// Short messages come one by one as they arrive; a System Exclusive message
// once its buffer is handed back, after a real-time byte sent in its middle.
TEST_F(WinmmMidiTest, ShortMessagesAndRealTimeBytesKeepTheirBytes)
{
    const std::unique_ptr<MidiInput> input = openInput();
    winmm.sendShort({0x90, 0x40, 0x7F});
    winmm.sendShort({0xC0, 0x05});
    EXPECT_TRUE(sendsWhole({0xF0, 0x00, 0x01}));
    winmm.sendShort({0xF8});
    EXPECT_TRUE(sendsWhole({0x02, 0xF7}));
    winmm.sendShort({0xF2, 0x10, 0x20});
    EXPECT_EQ(readBytes(*input, 14),
              (MidiBytes{0x90, 0x40, 0x7F, 0xC0, 0x05, 0xF8, 0xF0, 0x00, 0x01, 0x02, 0xF7, 0xF2, 0x10, 0x20}));
}

TEST_F(WinmmMidiTest, DroppingForgetsWhatWaitsAndAHalfReceivedMessage)
{
    const std::unique_ptr<MidiInput> input = openInput();
    winmm.sendShort({0xFE});
    EXPECT_TRUE(sendsWhole({0xF0, 0x01, 0x02}));
    ASSERT_TRUE(input->dropPending()) << input->failure();
    EXPECT_TRUE(sendsWhole({0xF0, 0x03, 0xF7}));
    EXPECT_EQ(readBytes(*input, 3), (MidiBytes{0xF0, 0x03, 0xF7}));
}

TEST_F(WinmmMidiTest, AReadWithNothingThereReturnsNone)
{
    const std::unique_ptr<MidiInput> input = openInput();
    MidiBytes bytes;
    EXPECT_TRUE(input->read(bytes, 1ms));
    EXPECT_THAT(bytes, IsEmpty());
}

// Buffers still queued, one of them half filled: the close takes them back,
// unprepares them and closes without MIDIERR_STILLPLAYING.
TEST_F(WinmmMidiTest, ClosingWhileBuffersArePendingGivesThemBack)
{
    std::unique_ptr<MidiInput> input = openInput();
    EXPECT_TRUE(sendsWhole({0xF0, 0x01, 0x02}));
    EXPECT_EQ(winmm.inputHeadersPrepared(), sysexBufferCount);
    input.reset();
    EXPECT_FALSE(winmm.inputOpen());
    EXPECT_EQ(winmm.inputHeadersPrepared(), 0u);
}

TEST_F(WinmmMidiTest, ASyxFileIsWrittenMessageByMessage)
{
    OpenedMidi<MidiOutput> output = ports.openOutput("UM-ONE");
    ASSERT_TRUE(output.port) << output.failure.message;
    const std::vector<MidiBytes> file = {sysex(3, 1), sysex(1000, 2), sysex(40000, 3)};
    for (const MidiBytes& message : file)
        ASSERT_TRUE(output.port->writeAndDrain(message)) << output.port->failure();
    EXPECT_EQ(winmm.sent(), file);

    // Anything else goes as short messages, packed.
    ASSERT_TRUE(output.port->writeAndDrain({0xB0, 0x07, 0x64, 0xC0, 0x05, 0xF0, 0x01, 0xF7}));
    const std::vector<MidiBytes> sent = winmm.sent();
    EXPECT_THAT(std::vector<MidiBytes>(sent.begin() + 3, sent.end()),
                ElementsAre(MidiBytes{0xB0, 0x07, 0x64}, MidiBytes{0xC0, 0x05}, MidiBytes{0xF0, 0x01, 0xF7}));
    output.port.reset();
    EXPECT_FALSE(winmm.outputOpen());
}

TEST_F(WinmmMidiTest, AWriteTheDriverRefusesSaysWhy)
{
    OpenedMidi<MidiOutput> output = ports.openOutput("UM-ONE");
    ASSERT_TRUE(output.port);
    winmm.longMessageResult = MIDIERR_NOTREADY;
    EXPECT_FALSE(output.port->writeAndDrain(sysex(3, 1)));
    EXPECT_EQ(output.port->failure(),
              "cannot write to the MIDI port UM-ONE: MIDIERR_NOTREADY, the device is busy with other data");
}

} // namespace
