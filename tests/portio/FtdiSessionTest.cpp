// keysend and the interrupt handling on the FTDI kind, in-process: the real
// port layer and core on the recording libftdi and a fake clock.

#include "FakeClock.h"
#include "KeyWords.h"
#include "KeysendMain.h"
#include "PortAccess.h"
#include "RecordingFtdiLibrary.h"
#include "Trace.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr long long holdMicros = 15000;
constexpr long long pauseMicros = 500000;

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

// The pins see the same bytes as a parallel port's data lines, and every
// interval between them is the parallel port's (none, a hold or rest, or the
// pause) plus the time of one USB write.
TEST_P(KeysendOnFtdi, PinsFollowTheParallelPortTimingPlusOneUsbWriteEach)
{
    RecordingFtdiLibrary& library = board();
    library.usbToPinsMicros = GetParam().usbToPins;
    library.pinsToReturnMicros = GetParam().pinsToReturn;
    library.written.clear();
    const long long start = fakeClockMicros();

    EXPECT_EQ(runKeysendWith({"keysend", "--port", "ftdi", "r", "editpatchname"}), 0);

    std::vector<PortWrite> writes;
    for (const RecordingFtdiLibrary::Written& byte : library.written)
        writes.push_back({byte.micros - start, dataRegisterAddress, byte.value});
    EXPECT_EQ(strokesOf(writes), codesOf("MENU ENTER NEXT") + " pause " + codesOf("PREV PREV ENTER PREV ENTER"));
    EXPECT_EQ(shortestIntervalFault(writes, holdMicros, pauseMicros), "");

    const long long usbWrite = GetParam().usbToPins + GetParam().pinsToReturn;
    for (std::size_t i = 1; i < writes.size(); ++i) {
        const long long gap = writes[i].micros - writes[i - 1].micros - usbWrite;
        EXPECT_TRUE(gap == 0 || gap == holdMicros || gap == pauseMicros)
            << "write " << i << " came " << gap << " us after the one before, besides the USB write";
    }
}

INSTANTIATE_TEST_SUITE_P(UsbLatency, KeysendOnFtdi,
                         testing::Values(Latency{0, 0}, Latency{1000, 125}, Latency{62, 63}));

// Unplugged after a first run: the next run stops with the reason, and the
// one attempt to leave the lines idle fails as well.
[[noreturn]] void runAgainAfterUnplugging(RecordingFtdiLibrary& library)
{
    if (runKeysendWith({"keysend", "--port", "ftdi", "menu"}) != 0)
        std::_Exit(10);
    const RecordingFtdiLibrary::Failure unplugged{-1, "usb bulk write failed"};
    library.failures["ftdi_write_data 0xff"] = {unplugged, unplugged, unplugged, unplugged};
    std::exit(runKeysendWith({"keysend", "--port", "ftdi", "menu", "enter"}));
}

TEST(UnpluggedFtdi, StopsTheRunWithTheLostPortStatus)
{
    RecordingFtdiLibrary& library = board();
    EXPECT_EXIT(runAgainAfterUnplugging(library), testing::ExitedWithCode(3),
                "keysend: lost the port ftdi:d:001/005: usb bulk write failed \\(was the USB board unplugged\\?\\)\n"
                "keysend: the run stopped there; the PMC10 may have been left on any page\n$");
}

// A key is held when the interrupt comes. libftdi cannot be called from the
// handler, so the release waits for the port layer's next write; then the
// board is given back and the process ends by the signal.
TEST(InterruptOnFtdi, KeyHeldIsReleasedThenTheBoardIsGivenBackAndTheProcessEnds)
{
    RecordingFtdiLibrary& library = board();
    EXPECT_EXIT(
        {
            ASSERT_EQ(choosePort("ftdi"), "");
            ASSERT_TRUE(InitializeWinIo());
            library.echo = true;
            ASSERT_TRUE(SetPortVal(dataRegisterAddress, 0xFB, 1));
            if (leaveIdleFromSignalHandler(SIGINT))
                std::_Exit(10);
            sleepMilliseconds(holdMicros / 1000);
            SetPortVal(dataRegisterAddress, 0xFF, 1);
            std::_Exit(11);
        },
        testing::KilledBySignal(SIGINT),
        "^ftdi_write_data 0xfb\n"
        "ftdi_write_data 0xff\n"
        "ftdi_write_data 0xff\n"
        "ftdi_set_bitmode 0x00 RESET\n"
        "ftdi_usb_close\n"
        "ftdi_free\n$");
}

// The device object is never destroyed, so nothing but the port layer itself
// gives the board back when the program ends.
TEST(ExitOnFtdi, GivesTheBoardBackToTheKernel)
{
    RecordingFtdiLibrary& library = board();
    EXPECT_EXIT(
        {
            ASSERT_EQ(choosePort("ftdi"), "");
            ASSERT_TRUE(InitializeWinIo());
            ASSERT_TRUE(SetPortVal(dataRegisterAddress, 0xFF, 1));
            library.echo = true;
            std::exit(0);
        },
        testing::ExitedWithCode(0),
        "^ftdi_write_data 0xff\n"
        "ftdi_set_bitmode 0x00 RESET\n"
        "ftdi_usb_close\n"
        "ftdi_free\n$");
}

TEST(InterruptOnFtdi, LinesAlreadyIdleLetTheHandlerEndTheProcessAtOnce)
{
    board();
    ASSERT_EQ(choosePort("ftdi"), "");
    ASSERT_TRUE(InitializeWinIo());
    ASSERT_TRUE(SetPortVal(dataRegisterAddress, 0xFF, 1));

    EXPECT_TRUE(leaveIdleFromSignalHandler(SIGTERM));
    ShutdownWinIo();
}

} // namespace
