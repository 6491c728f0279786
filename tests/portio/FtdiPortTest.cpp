#include "FtdiPort.h"
#include "RecordingFtdiLibrary.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

Calls concat(Calls first, const Calls& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

FtdiUsbDevice board(int address, const std::string& serial, std::uint16_t release = 0x600)
{
    return {1, address, 0x0403, 0x6001, release, "FTDI", "FT232R USB UART", serial, ""};
}

const Calls kFindTheBoard = {"ftdi_new", "ftdi_usb_find_all"};
const Calls kOpenAtItsPlace = {
    "ftdi_set_interface A",
    "kernel driver: detach and reattach",
    "ftdi_usb_open_string d:001/005",
};
// Bit-bang mode with every pin an input, the latch idle, then the four data
// lines driven: at no moment may they show a key.
const Calls kDriveIdle = {
    "ftdi_set_bitmode 0x00 BITBANG",
    "ftdi_write_data 0xff",
    "ftdi_set_bitmode 0x0f BITBANG",
};
const Calls kOpenTheOnlyBoard = concat(concat(kFindTheBoard, kOpenAtItsPlace), kDriveIdle);
const Calls kGiveBackIdle = {"ftdi_set_bitmode 0x00 RESET", "ftdi_usb_close", "ftdi_free"};
const Calls kClose = concat({"ftdi_write_data 0xff"}, kGiveBackIdle);

class FtdiPortTest : public testing::Test {
protected:
    FtdiPortTest() { library.devices = {board(5, "A5XK3RJT")}; }

    long long clock = 0; // outlives the port, which writes as it closes
    RecordingFtdiLibrary library;
    FtdiPort port{library};
};

TEST_F(FtdiPortTest, OpensTheOnlyBoardWritesAndClosesOnce)
{
    ASSERT_TRUE(port.open("ftdi"));
    EXPECT_EQ(port.name(), "ftdi:d:001/005");
    EXPECT_TRUE(port.write(0xFB));
    EXPECT_TRUE(port.write(0xFF));
    port.close();
    port.close();
    EXPECT_FALSE(port.write(0xFB));

    EXPECT_EQ(library.calls, concat(concat(kOpenTheOnlyBoard, {"ftdi_write_data 0xfb", "ftdi_write_data 0xff"}),
                                    kGiveBackIdle));
    EXPECT_EQ(library.lineStates(), "serial undriven 0xf 0xb 0xf serial");
}

// Each write is a USB transfer: a byte the lines already hold is not sent.
// What they hold is not taken for known after opening or a failed write.
TEST_F(FtdiPortTest, SendsOnlyTheWritesThatChangeTheLines)
{
    ASSERT_TRUE(port.open("ftdi"));
    library.calls.clear();
    for (std::uint8_t value : {0xFF, 0xFF, 0xFB, 0xFB, 0xFF, 0xFF, 0xFF, 0xF3})
        EXPECT_TRUE(port.write(value));
    EXPECT_EQ(library.calls, (Calls{"ftdi_write_data 0xff", "ftdi_write_data 0xfb", "ftdi_write_data 0xff",
                                    "ftdi_write_data 0xf3"}));

    library.calls.clear();
    port.close();
    ASSERT_TRUE(port.open("ftdi"));
    EXPECT_TRUE(port.write(0xFF));
    EXPECT_EQ(library.calls, concat(concat(kClose, kOpenTheOnlyBoard), {"ftdi_write_data 0xff"}));
}

// A board that hangs may make each write wait out libftdi's timeout, so one
// attempt follows a failed write, even one that succeeds, and nothing after it.
TEST_F(FtdiPortTest, OneWriteFollowsAFailedWrite)
{
    ASSERT_TRUE(port.open("ftdi"));
    ASSERT_TRUE(port.write(0xFF));
    library.calls.clear();
    library.failures["ftdi_write_data 0xfb"] = {{-1, "usb bulk write failed"}};

    EXPECT_FALSE(port.write(0xFB));
    EXPECT_TRUE(port.write(0xFF));
    EXPECT_FALSE(port.write(0xFB));
    EXPECT_FALSE(port.write(0xFF));
    port.close();

    EXPECT_EQ(library.calls, concat({"ftdi_write_data 0xfb", "ftdi_write_data 0xff"}, kGiveBackIdle));
    EXPECT_EQ(port.failure(), "usb bulk write failed (was the USB board unplugged?)");
}

TEST_F(FtdiPortTest, OpeningTwiceKeepsTheFirstBoard)
{
    ASSERT_TRUE(port.open("ftdi"));
    ASSERT_TRUE(port.open("ftdi"));
    EXPECT_EQ(library.calls, kOpenTheOnlyBoard);
}

TEST_F(FtdiPortTest, ClosingWhatNeverOpenedTouchesNothing)
{
    port.close();
    EXPECT_FALSE(port.write(0xFF));
    EXPECT_TRUE(library.calls.empty());
}

// libftdi reads 0403 as octal and 6001 as decimal: it is given the ids as hex.
TEST_F(FtdiPortTest, DescriptionGivenOpensItWithoutLookingWithTheIdsInHex)
{
    ASSERT_TRUE(port.open("ftdi:s:0403:6001:A5XK3RJT"));

    EXPECT_EQ(port.name(), "ftdi:s:0403:6001:A5XK3RJT");
    EXPECT_EQ(library.calls, concat({"ftdi_new", "ftdi_set_interface A", "kernel driver: detach and reattach",
                                     "ftdi_usb_open_string s:0x0403:0x6001:A5XK3RJT"},
                                    kDriveIdle));
}

TEST_F(FtdiPortTest, DestroyingAnOpenPortLeavesTheLinesIdleAndGivesTheBoardBack)
{
    {
        FtdiPort scoped{library};
        ASSERT_TRUE(scoped.open("ftdi"));
    }
    EXPECT_EQ(library.calls, concat(kOpenTheOnlyBoard, kClose));
}

// Whatever the latch held, the lines go from the serial state to idle.
class FtdiLatchTest : public testing::TestWithParam<int> {};

TEST_P(FtdiLatchTest, NoKeyShowsWhileTheBoardOpens)
{
    RecordingFtdiLibrary library;
    library.devices = {board(5, "A5XK3RJT")};
    library.latch = static_cast<std::uint8_t>(GetParam());
    FtdiPort port{library};

    ASSERT_TRUE(port.open("ftdi"));
    EXPECT_EQ(library.lineStates(), "serial undriven 0xf");
}

INSTANTIATE_TEST_SUITE_P(LatchAtStart, FtdiLatchTest, testing::Values(0x00, 0xF0, 0x0B, 0xFE, 0xFF));

TEST_F(FtdiPortTest, WriteReturnsOnlyOnceTheByteIsOnThePins)
{
    library.clock = &clock;
    library.usbToPinsMicros = 300;
    library.pinsToReturnMicros = 200;
    ASSERT_TRUE(port.open("ftdi"));
    clock = 10000;

    ASSERT_TRUE(port.write(0xFB));
    EXPECT_EQ(clock, 10500);
    EXPECT_EQ(library.lines.back().micros, 10300);
    EXPECT_EQ(library.lines.back().state, "0xb");
}

TEST_F(FtdiPortTest, UnpluggedMidRunFailsTheWriteAndStillGivesTheBoardUp)
{
    ASSERT_TRUE(port.open("ftdi"));
    library.calls.clear();
    const RecordingFtdiLibrary::Failure unplugged{-1, "usb bulk write failed"};
    library.failures["ftdi_write_data 0xfb"] = {unplugged};
    library.failures["ftdi_write_data 0xff"] = {unplugged, unplugged};
    library.failures["ftdi_set_bitmode 0x00 RESET"] = {{-2, "USB device unavailable"}};
    library.failures["ftdi_usb_close"] = {{-1, "usb_release failed"}};

    EXPECT_FALSE(port.write(0xFB));
    EXPECT_EQ(port.failure(), "usb bulk write failed (was the USB board unplugged?)");
    EXPECT_FALSE(port.write(0xFF));
    port.close();
    port.close();

    EXPECT_EQ(library.calls, concat({"ftdi_write_data 0xfb", "ftdi_write_data 0xff"}, kGiveBackIdle));
}

TEST_F(FtdiPortTest, SuccessfulRetryClearsTheEarlierFailure)
{
    library.failures["ftdi_usb_open_string d:001/005"] = {{-5, "unable to claim usb device"}};
    ASSERT_FALSE(port.open("ftdi"));
    ASSERT_FALSE(port.failure().empty());

    EXPECT_TRUE(port.open("ftdi"));
    EXPECT_EQ(port.failure(), "");
}

TEST_F(FtdiPortTest, SeveralBoardsAreListedInTheErrorAndNoneIsOpened)
{
    library.devices = {board(5, "A5XK3RJT"), board(7, "FT0001"), board(9, "FT0001", 0x900)};

    EXPECT_FALSE(port.open("ftdi"));

    EXPECT_EQ(port.failure(),
              "3 FTDI devices found; choose one with --port: "
              "ftdi:s:0x0403:0x6001:A5XK3RJT FT232R/FT245R, FTDI, FT232R USB UART, serial A5XK3RJT "
              "(USB 0403:6001, bus 1 device 5); "
              "ftdi:d:001/007 FT232R/FT245R, FTDI, FT232R USB UART, serial FT0001 (USB 0403:6001, bus 1 device 7); "
              "ftdi:d:001/009 FT232H, FTDI, FT232R USB UART, serial FT0001 (USB 0403:6001, bus 1 device 9)");
    EXPECT_EQ(library.calls, concat(kFindTheBoard, {"ftdi_free"}));
}

// One way of failing to take the board: the SPEC, the call that fails and how,
// the calls up to giving everything back, and the reason shown.
struct OpenFailureCase {
    const char* name;
    const char* spec;
    const char* failingCall;
    RecordingFtdiLibrary::Failure failure;
    UsbAccess access; // what libusb says when asked again
    Calls calls;
    std::string reason;
};

void PrintTo(const OpenFailureCase& failureCase, std::ostream* out)
{
    *out << failureCase.name;
}

class FtdiOpenFailureTest : public testing::TestWithParam<OpenFailureCase> {};

TEST_P(FtdiOpenFailureTest, GivesEverythingBackAndSaysWhatToDo)
{
    const OpenFailureCase& c = GetParam();
    RecordingFtdiLibrary library;
    library.devices = {board(5, "A5XK3RJT")};
    library.failures[c.failingCall] = {c.failure};
    library.access = c.access;
    FtdiPort port{library};

    EXPECT_FALSE(port.open(c.spec));
    EXPECT_EQ(port.failure(), c.reason);
    EXPECT_FALSE(port.write(0xFF));
    port.close();

    EXPECT_EQ(library.calls, c.calls);
    EXPECT_EQ(library.lineStates().find("0x"), std::string::npos) << "a key showed: " << library.lineStates();
}

const std::string kUdevHint =
    "the udev rule 70-keysend-ftdi.rules that comes with keysend gives the user at the seat access (it must be "
    "in /usr/lib/udev/rules.d or /etc/udev/rules.d); unplug the board and plug it in again, or run as root";
const Calls kOpened = concat(kFindTheBoard, kOpenAtItsPlace);
const Calls kGiveBack = {"ftdi_usb_close", "ftdi_free"};

const Calls kCheckAccess = {"check access d:001/005", "ftdi_free"};
const UsbAccess kGranted{UsbAccess::Granted, ""};
const std::string kGone = "ftdi:d:001/005 is gone: it was unplugged, or plugged in again as another device, while "
                          "being opened; plug it in and see --list-ports for the boards found";

const OpenFailureCase kOpenFailureCases[] = {
    {"LibusbCannotStart", "ftdi", "ftdi_new", {-1, ""}, kGranted, {"ftdi_new"},
     "no FTDI device found: libftdi cannot reach the USB devices; plug the USB board in (FT232R, FT232H, "
     "FT2232H or FT4232H)"},
    {"NoBoard", "ftdi", "ftdi_usb_find_all", {0, ""}, kGranted, concat(kFindTheBoard, {"ftdi_free"}),
     "no FTDI device found: plug the USB board in (FT232R, FT232H, FT2232H or FT4232H), or name it with "
     "--port ftdi:DESC"},
    {"NoUsbBus", "ftdi", "ftdi_usb_find_all", {-3, "libusb_get_device_list() failed"}, kGranted,
     concat(kFindTheBoard, {"ftdi_free"}),
     "no FTDI device found: cannot list the USB devices (libusb_get_device_list() failed); plug the USB board "
     "in (FT232R, FT232H, FT2232H or FT4232H)"},
    {"NoBoardMatches", "ftdi:i:0403:6014", "ftdi_usb_open_string i:0x0403:0x6014", {-3, "device not found"},
     {UsbAccess::NoSuchDevice, ""},
     {"ftdi_new", "ftdi_set_interface A", "kernel driver: detach and reattach",
      "ftdi_usb_open_string i:0x0403:0x6014", "check access i:0x0403:0x6014", "ftdi_usb_find_all", "ftdi_free"},
     "no FTDI device matches ftdi:i:0403:6014; the FTDI devices attached: ftdi:s:0x0403:0x6001:A5XK3RJT "
     "FT232R/FT245R, FTDI, FT232R USB UART, serial A5XK3RJT (USB 0403:6001, bus 1 device 5)"},
    {"GoneSinceListed", "ftdi", "ftdi_usb_open_string d:001/005", {-3, "device not found"},
     {UsbAccess::NoSuchDevice, ""}, concat(kOpened, kCheckAccess), kGone},
    {"GoneWhileOpened", "ftdi", "ftdi_usb_open_string d:001/005", {-4, "libusb_open() failed"},
     {UsbAccess::Gone, ""}, concat(kOpened, kCheckAccess), kGone},
    {"PermissionDenied", "ftdi", "ftdi_usb_open_string d:001/005", {-4, "usb_open() failed"},
     {UsbAccess::PermissionDenied, ""}, concat(kOpened, kCheckAccess),
     "cannot open ftdi:d:001/005: usb_open() failed; permission denied: " + kUdevHint},
    {"PermissionDeniedDetachingTheDriver", "ftdi", "ftdi_usb_open_string d:001/005",
     {-8, "inappropriate permissions on device!"}, {UsbAccess::PermissionDenied, ""},
     concat(kOpened, kCheckAccess),
     "cannot open ftdi:d:001/005: inappropriate permissions on device!; permission denied: " + kUdevHint},
    {"HeldByAnotherProgram", "ftdi", "ftdi_usb_open_string d:001/005",
     {-5, "unable to claim usb device. Make sure the default FTDI driver is not in use"}, {UsbAccess::Busy, ""},
     concat(kOpened, kCheckAccess),
     "ftdi:d:001/005 is busy: unable to claim usb device. Make sure the default FTDI driver is not in use; "
     "another program holds it: close that program and try again"},
    {"RefusedForAnotherReason", "ftdi", "ftdi_usb_open_string d:001/005", {-4, "libusb_open() failed"},
     {UsbAccess::Refused, "Input/Output Error"}, concat(kOpened, kCheckAccess),
     "cannot open ftdi:d:001/005: libusb_open() failed (Input/Output Error)"},
    {"OtherOpenFailure", "ftdi", "ftdi_usb_open_string d:001/005", {-7, "set baudrate failed"}, kGranted,
     concat(kOpened, kCheckAccess), "cannot open ftdi:d:001/005: set baudrate failed"},
    {"NoSuchInterface", "ftdi", "ftdi_set_interface A", {-2, "USB device unavailable"}, kGranted,
     concat(kFindTheBoard, {"ftdi_set_interface A", "ftdi_free"}),
     "cannot choose interface A of ftdi:d:001/005: USB device unavailable"},
    {"NoBitBang", "ftdi", "ftdi_set_bitmode 0x00 BITBANG", {-1, "unable to enter bitbang mode"}, kGranted,
     concat(kOpened, {"ftdi_set_bitmode 0x00 BITBANG", "ftdi_usb_close", "ftdi_free"}),
     "cannot switch ftdi:d:001/005 to bit-bang mode: unable to enter bitbang mode"},
    {"LatchNotWritten", "ftdi", "ftdi_write_data 0xff", {-1, "usb bulk write failed"}, kGranted,
     concat(kOpened, {"ftdi_set_bitmode 0x00 BITBANG", "ftdi_write_data 0xff", "ftdi_set_bitmode 0x00 RESET",
                      "ftdi_usb_close", "ftdi_free"}),
     "cannot drive the data lines of ftdi:d:001/005: usb bulk write failed"},
    {"LinesNotDriven", "ftdi", "ftdi_set_bitmode 0x0f BITBANG", {-1, "unable to enter bitbang mode"}, kGranted,
     concat(concat(kOpened, kDriveIdle), {"ftdi_set_bitmode 0x00 RESET", "ftdi_usb_close", "ftdi_free"}),
     "cannot drive the data lines of ftdi:d:001/005: unable to enter bitbang mode"},
};

INSTANTIATE_TEST_SUITE_P(Steps, FtdiOpenFailureTest, testing::ValuesIn(kOpenFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FtdiPortTest, ChipWithoutBitBangIsRefused)
{
    library.chip = TYPE_AM;

    EXPECT_FALSE(port.open("ftdi"));
    EXPECT_EQ(port.failure(), "ftdi:d:001/005 is an FT8U232AM, which has no bit-bang mode; use an FT232R, "
                              "FT232H, FT2232H or FT4232H board");
    EXPECT_EQ(library.calls, concat(kOpened, kGiveBack));
}

TEST_F(FtdiPortTest, ListsEveryBoardWithItsSpecAndOpensNone)
{
    FtdiUsbDevice unreadable = board(7, "");
    unreadable.release = 0x700;
    unreadable.productId = 0x6010;
    unreadable.stringsProblem = "libusb_open() failed";
    FtdiUsbDevice noSerial = board(9, "", 0x900);
    noSerial.productId = 0x6014;
    library.devices = {board(5, "A5XK3RJT"), unreadable, noSerial};

    const std::vector<FoundPort> found = port.list();

    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].spec, "ftdi:s:0x0403:0x6001:A5XK3RJT");
    EXPECT_EQ(found[0].details, "FT232R/FT245R, FTDI, FT232R USB UART, serial A5XK3RJT (USB 0403:6001, bus 1 device 5)");
    EXPECT_EQ(found[1].spec, "ftdi:d:001/007");
    EXPECT_EQ(found[1].details, "FT2232H, names unreadable (libusb_open() failed) (USB 0403:6010, bus 1 device 7)");
    EXPECT_EQ(found[2].spec, "ftdi:d:001/009");
    EXPECT_EQ(found[2].details, "FT232H, FTDI, FT232R USB UART, no serial number (USB 0403:6014, bus 1 device 9)");
    EXPECT_EQ(port.whereToLook(), "");
    EXPECT_EQ(library.calls, (Calls{"ftdi_new", "ftdi_usb_find_all", "ftdi_free"}));
}

struct ListingCase {
    const char* name;
    const char* failingCall;
    RecordingFtdiLibrary::Failure failure;
    std::string whereToLook;
};

void PrintTo(const ListingCase& listingCase, std::ostream* out)
{
    *out << listingCase.name;
}

class FtdiNothingListedTest : public testing::TestWithParam<ListingCase> {};

TEST_P(FtdiNothingListedTest, SaysThereIsNoFtdiDevice)
{
    RecordingFtdiLibrary library;
    library.failures[GetParam().failingCall] = {GetParam().failure};
    FtdiPort port{library};

    EXPECT_TRUE(port.list().empty());
    EXPECT_EQ(port.whereToLook(), GetParam().whereToLook);
}

INSTANTIATE_TEST_SUITE_P(
    Listing, FtdiNothingListedTest,
    testing::Values(
        ListingCase{"NoBoard", "none", {0, ""},
                    "no FTDI device found: plug the USB board in (FT232R, FT232H, FT2232H or FT4232H)"},
        ListingCase{"NoUsbBus", "ftdi_usb_find_all", {-3, "libusb_get_device_list() failed"},
                    "no FTDI device found: cannot list the USB devices (libusb_get_device_list() failed)"},
        ListingCase{"LibusbCannotStart", "ftdi_new", {-1, ""},
                    "no FTDI device found: libftdi cannot reach the USB devices"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
