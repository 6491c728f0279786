// keysend and the interrupt handling on the FTDI kind, in-process: the real
// port layer and core on the recording libftdi and a fake clock.

#include "FakeClock.h"
#include "InterruptGuard.h"
#include "KeyWords.h"
#include "KeysendMain.h"
#include "HeldPort.h"
#include "Pmc10.h"
#include "PortKinds.h"
#include "RecordingFtdiLibrary.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <ostream>
#include <pthread.h>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr long long holdMicros = 15000;
constexpr long long pauseMicros = 500000;
constexpr int holdMs = 15;
constexpr int pauseMs = 500;

// The port layer keeps its port for the whole process and closes it at exit,
// so every test uses this one board, which is never destroyed.
RecordingFtdiLibrary& board()
{
    static RecordingFtdiLibrary* const library = [] {
        auto* attached = new RecordingFtdiLibrary;
        attached->devices = {{1, 5, 0x0403, 0x6001, 0x600, "FTDI", "FT232R USB UART", "A5XK3RJT", ""}};
        attached->clock = &fakeClockMicros();
        replaceFtdiLibrary(attached);
        return attached;
    }();
    return *library;
}

int runKeysendWith(std::vector<std::string> words)
{
    std::vector<char*> arguments;
    for (std::string& word : words)
        arguments.push_back(word.data());
    arguments.push_back(nullptr);
    return runKeysend(static_cast<int>(words.size()), arguments.data());
}

std::string hexByte(unsigned value)
{
    char text[4];
    std::snprintf(text, sizeof text, "%02x", value);
    return text;
}

// A write reaches the pins usbToPins after it starts and returns pinsToReturn
// after that.
struct Latency {
    long long usbToPins;
    long long pinsToReturn;
};

void PrintTo(const Latency& latency, std::ostream* out)
{
    *out << latency.usbToPins << " + " << latency.pinsToReturn << " us";
}

class KeysendOnFtdi : public testing::TestWithParam<Latency> {};

// A stroke is two USB writes, the key and the idle after it: the writes of the
// idle byte the lines already hold are not sent. Every hold and rest on the
// pins is the parallel port's (a hold, a rest, a rest and the pause) plus the
// time of one USB write.
TEST_P(KeysendOnFtdi, TwoUsbWritesAStrokeAndEachIntervalTheParallelPortsPlusOneWrite)
{
    RecordingFtdiLibrary& library = board();
    library.usbToPinsMicros = GetParam().usbToPins;
    library.pinsToReturnMicros = GetParam().pinsToReturn;
    library.written.clear();

    EXPECT_EQ(runKeysendWith({"keysend", "--port", "ftdi", "r", "editpatchname"}), 0);

    std::vector<RecordingFtdiLibrary::Written> pins = library.written;
    // The first write after opening is sent whatever it is; a run on the
    // port a run before left open starts with the key.
    if (!pins.empty() && pins.front().value == 0xFF)
        pins.erase(pins.begin());
    ASSERT_EQ(pins.size() % 2, 0u);

    const long long usbWrite = GetParam().usbToPins + GetParam().pinsToReturn;
    std::string strokes;
    for (std::size_t i = 0; i < pins.size(); i += 2) {
        const RecordingFtdiLibrary::Written& key = pins[i];
        const RecordingFtdiLibrary::Written& idle = pins[i + 1];
        EXPECT_NE(key.value, 0xFF);
        EXPECT_EQ(idle.value, 0xFF);
        EXPECT_EQ(idle.micros - key.micros, holdMicros + usbWrite) << "hold of stroke " << i / 2;
        const long long rest = i + 2 < pins.size() ? pins[i + 2].micros - idle.micros : holdMicros + usbWrite;
        EXPECT_TRUE(rest == holdMicros + usbWrite || rest == holdMicros + pauseMicros + usbWrite)
            << "rest of stroke " << i / 2 << ": " << rest << " us";
        const long long restBefore = i > 0 ? key.micros - pins[i - 1].micros : 0;
        strokes += std::string(strokes.empty() ? "" : " ") + (restBefore > pauseMicros ? "pause " : "")
            + hexByte(key.value);
    }
    EXPECT_EQ(strokes, codesOf("MENU ENTER NEXT") + " pause " + codesOf("PREV PREV ENTER PREV ENTER"));
}

INSTANTIATE_TEST_SUITE_P(UsbLatency, KeysendOnFtdi,
                         testing::Values(Latency{0, 0}, Latency{1000, 125}, Latency{62, 63}));

// Unplugged after the opening and the first release: the run stops with the reason. One write
// follows the failed one, to leave the lines idle, and nothing after it.
[[noreturn]] void runUnpluggedAfterOpening(RecordingFtdiLibrary& library)
{
    const RecordingFtdiLibrary::Failure written{1, ""};
    const RecordingFtdiLibrary::Failure unplugged{-1, "usb bulk write failed"};
    library.failures["ftdi_write_data 0xff"] = {written, written, unplugged, unplugged, unplugged, unplugged};
    library.echo = true;
    std::exit(runKeysendWith({"keysend", "--port", "ftdi", "menu", "enter"}));
}

TEST(UnpluggedFtdi, StopsTheRunAfterOneMoreWriteWithTheLostPortStatus)
{
    RecordingFtdiLibrary& library = board();
    EXPECT_EXIT(runUnpluggedAfterOpening(library), testing::ExitedWithCode(3),
                "\nftdi_write_data 0xff\n"
                "ftdi_write_data 0xfb\n"
                "ftdi_write_data 0xff\n"
                "ftdi_write_data 0xff\n"
                "keysend: lost the port ftdi:d:001/005: usb bulk write failed \\(was the USB board unplugged\\?\\)\n"
                "keysend: the run stopped there; the PMC10 may have been left on any page\n"
                "ftdi_set_bitmode 0x00 RESET\n"
                "ftdi_usb_close\n"
                "ftdi_free\n$");
}

// A moment for a signal to come during a run of "r menu enter", and what
// follows it: the board given back, the key released first if one is held.
struct SignalMoment {
    const char* name;
    int signalNumber;
    // Whether the signal comes during (or else just after) a sleep of ms.
    std::function<bool(const RecordingFtdiLibrary& library, int ms)> during;
    std::function<bool(const RecordingFtdiLibrary& library, int ms)> after;
    std::function<bool(std::uint8_t value)> inWrite;
    const char* callsAfterwards;
};

void PrintTo(const SignalMoment& moment, std::ostream* out)
{
    *out << moment.name;
}

bool keyShown(const RecordingFtdiLibrary& library)
{
    return library.latch != 0xFF;
}

constexpr const char* kGiveBack = "ftdi_set_bitmode 0x00 RESET\nftdi_usb_close\nftdi_free\n";

class SignalOnFtdi : public testing::TestWithParam<SignalMoment> {};

// libusb cannot be called from a signal handler, so the handler leaves the
// signal to the port layer, which acts on it at once: the sleep under way
// ends, the key is released, the board given back, and the process ends by
// the signal, as the shell sees it (status 128 + n).
[[noreturn]] void runUntilSignalled(const SignalMoment& moment)
{
    RecordingFtdiLibrary& library = board();
    leavePortIdleOnInterrupt();
    auto signalIf = [&library, &moment](const auto& when, auto... arguments) {
        if (when && when(arguments...)) {
            library.echo = true;
            std::raise(moment.signalNumber);
        }
    };
    signalDuringSleep() = [&](int ms) { signalIf(moment.during, library, ms); };
    signalAfterSleep() = [&](int ms) { signalIf(moment.after, library, ms); };
    library.duringWrite = [&](std::uint8_t value) { signalIf(moment.inWrite, value); };
    runKeysendWith({"keysend", "--port", "ftdi", "r", "menu", "enter"});
    std::_Exit(10);
}

// The handler's note of where the walk left the PMC10 may come first: it is
// written at once, and the board is given back after it.
TEST_P(SignalOnFtdi, ReleasesTheKeyGivesTheBoardBackAndEndsByTheSignal)
{
    EXPECT_EXIT(runUntilSignalled(GetParam()), testing::KilledBySignal(GetParam().signalNumber),
                std::string("^(keysend: [^\n]*\n)*") + GetParam().callsAfterwards + "$");
}

const SignalMoment kSignalMoments[] = {
    {"InAHold", SIGINT, [](const RecordingFtdiLibrary& l, int ms) { return ms == holdMs && keyShown(l); }, {}, {},
     "ftdi_write_data 0xff\nftdi_set_bitmode 0x00 RESET\nftdi_usb_close\nftdi_free\n"},
    {"InARest", SIGTERM, [](const RecordingFtdiLibrary& l, int ms) { return ms == holdMs && !keyShown(l); }, {}, {},
     kGiveBack},
    {"InThePause", SIGHUP, [](const RecordingFtdiLibrary&, int ms) { return ms == pauseMs; }, {}, {}, kGiveBack},
    {"BetweenWords", SIGINT, {}, [](const RecordingFtdiLibrary& l, int ms) { return ms == holdMs && !keyShown(l); },
     {}, kGiveBack},
    {"WhileTheKeyIsWritten", SIGTERM, {}, {}, [](std::uint8_t value) { return value == 0xFB; },
     "ftdi_write_data 0xff\nftdi_set_bitmode 0x00 RESET\nftdi_usb_close\nftdi_free\n"},
};

INSTANTIATE_TEST_SUITE_P(Moments, SignalOnFtdi, testing::ValuesIn(kSignalMoments),
                         [](const auto& info) { return std::string(info.param.name); });

// Waits until thread is blocked reading standard input, as the kernel shows
// it, then marks the moment on standard error and sends it signalNumber.
void signalWhenReadingStandardInput(pthread_t thread, pid_t threadId, int signalNumber)
{
    const std::string syscallFile = "/proc/self/task/" + std::to_string(threadId) + "/syscall";
    for (;;) {
        std::ifstream file(syscallFile);
        long number = -1;
        std::string firstArgument;
        if (file >> number >> firstArgument && number == SYS_read && firstArgument == "0x0")
            break;
        std::this_thread::yield();
    }
    std::fputs("signal\n", stderr);
    pthread_kill(thread, signalNumber);
}

// The interactive pedal calibration waits for a word on standard input with
// the lines idle. The signal ends that read, and the board is given back
// before anything more is written.
TEST(SignalOnFtdiInAPedalCalibration, GivesTheBoardBackWhileWaitingForTheUser)
{
    RecordingFtdiLibrary& library = board();
    EXPECT_EXIT(
        {
            int input[2];
            ASSERT_EQ(pipe(input), 0);
            ASSERT_EQ(dup2(input[0], STDIN_FILENO), STDIN_FILENO);
            leavePortIdleOnInterrupt();
            library.echo = true;
            std::thread(signalWhenReadingStandardInput, pthread_self(), static_cast<pid_t>(syscall(SYS_gettid)),
                        SIGINT)
                .detach();
            runKeysendWith({"keysend", "--port", "ftdi", "calibratepedal", "1"});
            std::_Exit(10);
        },
        testing::KilledBySignal(SIGINT), std::string("ftdi_write_data 0xff\nsignal\n") + kGiveBack + "$");
}

// keypanel waits for events without writing or sleeping; its event loop asks
// the port layer to act on a signal when the wait is interrupted.
TEST(SignalOnFtdiInAnEventLoop, GivesTheBoardBackAndEndsByTheSignal)
{
    RecordingFtdiLibrary& library = board();
    EXPECT_EXIT(
        {
            leavePortIdleOnInterrupt();
            const OpenedPort opened = openHeld(createPort("ftdi", false), "ftdi");
            ASSERT_TRUE(opened.opened);
            ASSERT_TRUE(opened.port->write(0xFF));
            library.echo = true;
            std::raise(SIGINT);
            endIfInterrupted();
            std::_Exit(10);
        },
        testing::KilledBySignal(SIGINT), std::string("^") + kGiveBack + "$");
}

// A device that goes, the lines idle, gives its board back to the kernel.
TEST(DeviceOnFtdi, GivesTheBoardBackWhenItGoes)
{
    RecordingFtdiLibrary& library = board();
    EXPECT_EXIT(
        {
            const PortOpener opener = [](const std::string& spec) { return openHeld(createPort(spec, false), spec); };
            {
                Pmc10 device(opener("ftdi"), opener);
                ASSERT_TRUE(device.isPortReady());
                device.releaseKeys();
                library.echo = true;
            }
            std::exit(0);
        },
        testing::ExitedWithCode(0),
        "^ftdi_set_bitmode 0x00 RESET\n"
        "ftdi_usb_close\n"
        "ftdi_free\n$");
}

} // namespace
