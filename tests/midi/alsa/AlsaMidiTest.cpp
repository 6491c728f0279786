// The ALSA raw MIDI ports on the real libasound, over sound cards faked
// below it (FakeSoundDevices): the names, the listing, opening, reading,
// writing, and the errors a user meets.

#include "AlsaMidiPorts.h"
#include "BackupProcedure.h"
#include "FakeSoundDevices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using std::chrono::milliseconds;

// Drives AlsaMidiPorts and the ports it opens through the real library, while the calls to the
// kernel below it are answered by fake cards. A test plugs in cards, opens a port, and then plays
// the device at the other end of a socket pair; the fake also notes the opens and requests it got,
// so a test can check how the library was used. The other end belongs to the port opened last, so
// a port must be open before a test sends or receives as the device. The last test runs a whole
// backup over these parts.
const FakeSoundCard testCard{"PMCTEST", "Test MIDI", {{"Test MIDI 1"}}};
// The two flags are input and output, seen from the computer: device 0 can only be written to,
// device 1 only read from. The order in plugIn gives the card numbers, so this one is hw:1.
const FakeSoundCard twoPortCard{"Out2", "Two Port", {{"Two Port Out", false, true}, {"Two Port In", true, false}}};

class AlsaMidi : public testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(proc);
        // Replaces the whole set of cards, so a test that calls plugIn again has only its own.
        fakesound::plugIn({testCard, twoPortCard});
    }
    void TearDown() override
    {
        fakesound::reset();
        std::filesystem::remove_all(proc);
    }

    // Sends bytes from the device to the program.
    static void deviceSends(const MidiBytes& bytes)
    {
        ASSERT_EQ(write(fakesound::deviceEnd(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // Reads from input until count bytes came, or it fails, or nothing came
    // for a long while.
    static MidiBytes readAtLeast(MidiInput& input, std::size_t count)
    {
        MidiBytes bytes;
        // Every read counts towards the 50, also one that brought bytes, so the wait ends after
        // about 5 s at most. The bytes of successive reads add up in the same vector.
        for (int quiet = 0; bytes.size() < count && quiet < 50; ++quiet) {
            if (!input.read(bytes, milliseconds(100)))
                break;
        }
        return bytes;
    }

    // Reads what the program sent to the device, count bytes.
    static MidiBytes deviceReceives(std::size_t count)
    {
        MidiBytes bytes(count);
        const int end = fakesound::deviceEnd();
        std::size_t done = 0;
        // This end of the socket pair blocks, unlike the program's end, so the loop waits until
        // count bytes came or the program closed the port. A socket may hand over a message in
        // several pieces.
        while (done < count) {
            const ssize_t got = read(end, bytes.data() + done, count - done);
            if (got <= 0)
                break;
            done += static_cast<std::size_t>(got);
        }
        // Cuts off what did not come, so a short transfer shows as a difference in size and not as
        // zeros.
        bytes.resize(done);
        return bytes;
    }

    // Where the kernel would tell who holds a port.
    const std::filesystem::path proc =
        std::filesystem::temp_directory_path() / ("alsa-midi-proc-" + std::to_string(getpid()));
    // Declared after proc, whose path it is built with. With a folder of its own in place of
    // /proc, a test can write who holds a port.
    AlsaMidiPorts ports{proc.string()};
};

TEST_F(AlsaMidi, ListsEachPortWithTheNameToOpenItBy)
{
    // The order is by card number, then by device. Each name uses the card's id, which stays the
    // same when the numbers change; the number form stands at the end of the details.
    const std::vector<MidiPortEntry> listed = ports.list();

    ASSERT_EQ(listed.size(), 3U);
    EXPECT_EQ(listed[0].name, "hw:CARD=PMCTEST,DEV=0");
    EXPECT_EQ(listed[0].details, "Test MIDI: Test MIDI 1 (in, out), hw:0,0");
    EXPECT_EQ(listed[1].name, "hw:CARD=Out2,DEV=0");
    EXPECT_EQ(listed[1].details, "Two Port: Two Port Out (out), hw:1,0");
    EXPECT_EQ(listed[2].name, "hw:CARD=Out2,DEV=1");
    EXPECT_EQ(listed[2].details, "Two Port: Two Port In (in), hw:1,1");
    EXPECT_TRUE(listed[2].input && !listed[2].output);
}

TEST_F(AlsaMidi, EachSocketOfAMultiPortInterfaceIsAPortOfItsOwn)
{
    // The last value is the count of subdevices. With more than one, each gets an entry and its
    // name carries SUBDEV; a device with a single one is listed without it.
    fakesound::plugIn({{"UM2", "UM-2", {{"UM-2 MIDI", true, true, false, false, 2}}}});
    const std::vector<MidiPortEntry> listed = ports.list();
    ASSERT_EQ(listed.size(), 2U);
    EXPECT_EQ(listed[0].name, "hw:CARD=UM2,DEV=0,SUBDEV=0");
    EXPECT_EQ(listed[1].name, "hw:CARD=UM2,DEV=0,SUBDEV=1");
    EXPECT_EQ(listed[1].details, "UM-2: UM-2 MIDI 2 (in, out), hw:0,0,1");

    // Both spellings have to lead to the same full name.
    for (const std::string name : {"hw:CARD=UM2,DEV=0,SUBDEV=1", "hw:0,0,1"}) {
        const OpenedMidi<MidiOutput> opened = ports.openOutput(name);
        ASSERT_TRUE(opened.port) << name << ": " << opened.failure.message;
        EXPECT_EQ(opened.port->name(), "hw:CARD=UM2,DEV=0,SUBDEV=1");
    }
    const std::vector<std::string> requests = fakesound::requests();
    // The fake notes the subdevice that was asked for just before the open, which shows that the
    // choice reached the kernel's side and not only the name.
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "open /dev/snd/midiC0D0 write non-blocking subdevice 1"), 2);
    // A name without a subdevice means the first one, even right after the second was used.
    const OpenedMidi<MidiInput> first = ports.openInput("hw:0,0");
    ASSERT_TRUE(first.port) << first.failure.message;
    EXPECT_EQ(first.port->name(), "hw:CARD=UM2,DEV=0,SUBDEV=0");
}

TEST_F(AlsaMidi, OpensAnInputNonBlockingWithALargeBuffer)
{
    for (const std::string name : {"hw:CARD=PMCTEST,DEV=0", "hw:0,0", "hw:PMCTEST,0"}) {
        const OpenedMidi<MidiInput> opened = ports.openInput(name);
        ASSERT_TRUE(opened.port) << name << ": " << opened.failure.message;
        EXPECT_EQ(opened.port->name(), "hw:CARD=PMCTEST,DEV=0");
    }
    const std::vector<std::string> requests = fakesound::requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "open /dev/snd/midiC0D0 read non-blocking"), 3);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "params input buffer 65536"), 3);
    // The fake notes "unknown" for a request it has no answer to. A count of zero shows that the
    // library asked for nothing the fake leaves out.
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const std::string& request) { return request.compare(0, 7, "unknown") == 0; }),
              0);
}

TEST_F(AlsaMidi, ReadsWhatTheDeviceSendsAndTimesOut)
{
    const OpenedMidi<MidiInput> opened = ports.openInput("hw:CARD=Out2,DEV=1");
    ASSERT_TRUE(opened.port) << opened.failure.message;
    MidiBytes bytes;
    // A time-out is a success without bytes. This read also starts the input: like the kernel, the
    // fake throws away what arrived before the first read or poll.
    ASSERT_TRUE(opened.port->read(bytes, milliseconds(1)));
    EXPECT_TRUE(bytes.empty());

    deviceSends({0xF0, 0x01, 0xFE, 0xF7});
    // The 0xFE comes through: the port hands over raw bytes, and dropping real-time bytes is left
    // to the recording.
    EXPECT_EQ(readAtLeast(*opened.port, 4), (MidiBytes{0xF0, 0x01, 0xFE, 0xF7}));
    // Starts at 1 so that the 0 below proves that the call wrote the value.
    std::size_t dropped = 1;
    ASSERT_TRUE(opened.port->overrunBytes(dropped));
    EXPECT_EQ(dropped, 0U);
    fakesound::overrun(12);
    ASSERT_TRUE(opened.port->overrunBytes(dropped));
    EXPECT_EQ(dropped, 12U);
}

// The dump starts during the walk to it, before the recording reads.
TEST_F(AlsaMidi, DropsTheBytesWaitingAndKeepsThoseThatComeBeforeTheNextRead)
{
    const OpenedMidi<MidiInput> opened = ports.openInput("hw:0,0");
    ASSERT_TRUE(opened.port) << opened.failure.message;
    MidiBytes before;
    // Starts the input, so that the message sent next is really held. Without this read the fake
    // would discard it at the first read anyway, and the test would pass even if dropPending did
    // nothing.
    ASSERT_TRUE(opened.port->read(before, milliseconds(1)));
    deviceSends({0xF0, 0x66, 0xF7});
    ASSERT_TRUE(opened.port->dropPending()) << opened.port->failure();
    // Arrives while nobody reads. Draining the input through the library would stop it, and these
    // bytes would then be lost at the next read, so dropPending has to leave the input running.
    deviceSends({0xF0, 0x01, 0xF7});
    EXPECT_EQ(readAtLeast(*opened.port, 3), (MidiBytes{0xF0, 0x01, 0xF7}));
}

TEST_F(AlsaMidi, AnUnpluggedInterfaceFailsTheRead)
{
    const OpenedMidi<MidiInput> opened = ports.openInput("hw:0,0");
    ASSERT_TRUE(opened.port) << opened.failure.message;
    fakesound::unplug();
    MidiBytes bytes;
    // The poll reports the error at once, so the read does not use up its 1000 ms.
    EXPECT_FALSE(opened.port->read(bytes, milliseconds(1000)));
    EXPECT_EQ(opened.port->failure(), "cannot read the MIDI port hw:CARD=PMCTEST,DEV=0: No such device");
}

TEST_F(AlsaMidi, WritesEachMessageWholeAndDrainsIt)
{
    const OpenedMidi<MidiOutput> opened = ports.openOutput("hw:CARD=Out2,DEV=0");
    ASSERT_TRUE(opened.port) << opened.failure.message;
    MidiBytes message(3000, 0x22);
    message.front() = 0xF0;
    message.back() = 0xF7;

    MidiBytes received;
    // The device has to take the bytes while the program writes: the fake's drain waits until this
    // end has nothing unread, and gives up only after about 5 s.
    std::thread device([&received, &message] { received = deviceReceives(message.size()); });
    const bool written = opened.port->writeAndDrain(message);
    // Must come before received is looked at, as the thread assigns it.
    device.join();

    EXPECT_TRUE(written) << opened.port->failure();
    EXPECT_EQ(received, message);
    const std::vector<std::string> requests = fakesound::requests();
    EXPECT_EQ(requests.front(), "open /dev/snd/midiC1D0 write non-blocking");
    // The drain is the last request noted while the port is still open, so it follows the write.
    EXPECT_EQ(requests.back(), "drain output");
}

TEST_F(AlsaMidi, ABusyPortNamesItsHolderWhenTheKernelTells)
{
    // The third flag makes the device busy. It is also the only card now, so the empty name below
    // can choose it without doubt.
    fakesound::plugIn({{"PMCTEST", "Test MIDI", {{"Test MIDI 1", true, true, true}}}});
    // The folder standing in for /proc is still empty, so the holder can't be named.
    const OpenedMidi<MidiInput> unknown = ports.openInput("");
    EXPECT_EQ(unknown.failure.problem, MidiProblem::busy);
    EXPECT_EQ(unknown.failure.message,
              "the MIDI port hw:CARD=PMCTEST,DEV=0 is busy: another program holds it (PipeWire or a MIDI program "
              "may); end its use of the port and try again");

    std::filesystem::create_directories(proc / "asound" / "card0");
    std::filesystem::create_directories(proc / "777");
    // Only the input has an owner here. Its process number, 777, leads to the file comm, which
    // holds the program's name; the line end after that name must not get into the message.
    std::ofstream(proc / "asound" / "card0" / "midi0")
        << "Test MIDI\n\nOutput 0\n  Tx bytes     : 0\nInput 0\n  Rx bytes     : 0\n  Owner PID    : 777\n";
    std::ofstream(proc / "777" / "comm") << "pipewire\n";
    EXPECT_EQ(ports.openInput("").failure.message,
              "the MIDI port hw:CARD=PMCTEST,DEV=0 is busy: pipewire (process 777) holds it; end its use of the "
              "port and try again");
}

TEST_F(AlsaMidi, APortTheUserMayNotOpenSaysWhatToDo)
{
    // The fourth flag makes the open fail with EACCES, as for a user without rights to the device.
    fakesound::plugIn({{"PMCTEST", "Test MIDI", {{"Test MIDI 1", true, true, false, true}}}});
    const OpenedMidi<MidiOutput> opened = ports.openOutput("hw:0,0");
    EXPECT_EQ(opened.failure.problem, MidiProblem::noPermission);
    EXPECT_EQ(opened.failure.message,
              "no permission to open the MIDI port hw:CARD=PMCTEST,DEV=0 (/dev/snd/midiC0D0): add your user to the "
              "group audio (sudo adduser $USER audio, then log in again), or use it from a local login, which has "
              "the seat's access to sound devices");
}

TEST_F(AlsaMidi, AMissingPortListsThoseThere)
{
    const OpenedMidi<MidiInput> opened = ports.openInput("hw:CARD=UM1,DEV=0");
    EXPECT_EQ(opened.failure.problem, MidiProblem::noSuchPort);
    // Only ports of the wanted direction are offered, so the output hw:CARD=Out2,DEV=0 is left
    // out. The names are padded to the longest: 21 characters and two spaces, or 18 and five.
    EXPECT_EQ(opened.failure.message, "there is no MIDI port hw:CARD=UM1,DEV=0; the ones there are:\n"
                                      "  hw:CARD=PMCTEST,DEV=0  Test MIDI: Test MIDI 1 (in, out), hw:0,0\n"
                                      "  hw:CARD=Out2,DEV=1     Two Port: Two Port In (in), hw:1,1");
    EXPECT_EQ(ports.openOutput("hw:5,0").failure.problem, MidiProblem::noSuchPort);
}

TEST_F(AlsaMidi, NoInterfaceAtAll)
{
    fakesound::plugIn({});
    EXPECT_TRUE(ports.list().empty());
    const OpenedMidi<MidiInput> opened = ports.openInput("");
    EXPECT_EQ(opened.failure.problem, MidiProblem::noInterface);
    // A port asked for by name is reported as missing even when there is no interface at all;
    // noInterface is the answer to the empty name.
    EXPECT_EQ(ports.openInput("hw:CARD=PMCTEST,DEV=0").failure.problem, MidiProblem::noSuchPort);
}

// The PMC10 answers the walk to its data dump; the backup takes what it
// sends, not the bytes that were waiting before, and walks back.
class DumpingPmc10 : public CommandWalker {
public:
    std::string walk(const std::string& command) override
    {
        walks.push_back(command);
        if (command == dumpStartCommand) {
            // Twelve bytes with a 0xF8 inside the first message and a 0xFE between the two; the
            // recording should keep the other ten, as messages of six and four bytes.
            const MidiBytes dump{0xF0, 0x00, 0x00, 0x10, 0xF8, 0x01, 0xF7, 0xFE, 0xF0, 0x02, 0x03, 0xF7};
            // EXPECT and not ASSERT, because ASSERT returns without a value and doesn't compile in
            // a function that returns a string.
            EXPECT_EQ(write(fakesound::deviceEnd(), dump.data(), dump.size()), static_cast<ssize_t>(dump.size()));
        }
        return {};
    }
    std::vector<std::string> walks;
};

TEST_F(AlsaMidi, BacksUpWhatThePmc10SendsThroughTheRealLibrary)
{
    const OpenedMidi<MidiInput> opened = ports.openInput("");
    ASSERT_FALSE(opened.port) << "two inputs: one must be named";
    const OpenedMidi<MidiInput> input = ports.openInput("hw:CARD=PMCTEST,DEV=0");
    ASSERT_TRUE(input.port) << input.failure.message;
    // Left over from before the backup; it must not turn up among the recorded messages.
    deviceSends({0xF0, 0x66, 0xF7});
    DumpingPmc10 pmc10;
    SteadyClock clock;
    RecordingLimits limits;
    // This test runs on real time, so a shorter idle time than the usual second ends it sooner.
    limits.idle = milliseconds(200);
    std::atomic<bool> cancel{false};

    const BackupResult result = runBackup(pmc10, *input.port, clock, limits, cancel, {});

    EXPECT_EQ(result.recording.failure, "");
    EXPECT_EQ(result.recording.messages,
              (std::vector<MidiBytes>{{0xF0, 0x00, 0x00, 0x10, 0x01, 0xF7}, {0xF0, 0x02, 0x03, 0xF7}}));
    // One walk to the dump and one back, in this order; the bytes sent during the first walk had
    // to survive until the recording read them.
    EXPECT_EQ(pmc10.walks, (std::vector<std::string>{dumpStartCommand, dumpEndCommand}));
}

} // namespace
