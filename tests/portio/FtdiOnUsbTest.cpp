// The FTDI kind on the real libftdi1, with simulated boards one layer below
// it (FakeUsbBus): libftdi itself reads each DESC and opens the board.

#include "FakeUsbBus.h"
#include "FtdiPort.h"

#include <gtest/gtest.h>
#include <libusb.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

FakeUsbBoard board(int bus, int address, std::uint16_t productId, std::uint16_t release, const char* product,
                   const char* serial)
{
    FakeUsbBoard made;
    made.bus = bus;
    made.address = address;
    made.productId = productId;
    made.release = release;
    made.product = product;
    made.serial = serial;
    return made;
}

// An FT232R, an FT232H and two FT2232H.
std::vector<FakeUsbBoard> fourBoards()
{
    return {board(1, 5, 0x6001, 0x600, "FT232R USB UART", "A5XK3RJT"),
            board(1, 7, 0x6014, 0x900, "Single RS232-HS", "SERIALB"),
            board(2, 3, 0x6010, 0x700, "Dual RS232-HS", "FT2232X"),
            board(2, 4, 0x6010, 0x700, "Dual RS232-HS", "FT2232Y")};
}

// Taken over: claimed, the serial driver let go, bit-bang mode with the four
// data lines driven, and only the idle byte written.
void expectTakenOver(const FakeUsbBoard& taken)
{
    EXPECT_TRUE(taken.claimed);
    EXPECT_FALSE(taken.serialDriverBound);
    EXPECT_TRUE(taken.bitBang);
    EXPECT_EQ(taken.outputs, 0x0F);
    EXPECT_EQ(taken.written, std::vector<std::uint8_t>{0xFF});
}

// Given back: not open, not claimed, the serial driver bound again, out of
// bit-bang mode.
void expectGivenBack(const FakeUsbBoard& board)
{
    EXPECT_EQ(board.openHandles, 0);
    EXPECT_FALSE(board.claimed);
    EXPECT_TRUE(board.serialDriverBound);
    EXPECT_FALSE(board.bitBang);
}

struct DescCase {
    const char* spec;
    std::size_t board; // which of fourBoards()
};

void PrintTo(const DescCase& descCase, std::ostream* out)
{
    *out << descCase.spec;
}

class FtdiDescTest : public testing::TestWithParam<DescCase> {
protected:
    FtdiDescTest() { fakeUsbBoards() = fourBoards(); }
    FtdiPort port{ftdiLibrary()};
};

TEST_P(FtdiDescTest, OpensTheBoardItNamesAndNoOther)
{
    ASSERT_TRUE(port.open(GetParam().spec)) << port.failure();
    EXPECT_EQ(port.name(), GetParam().spec);
    const std::vector<FakeUsbBoard>& boards = fakeUsbBoards();
    for (std::size_t other = 0; other < boards.size(); ++other) {
        if (other == GetParam().board) {
            expectTakenOver(boards[other]);
        } else {
            EXPECT_TRUE(boards[other].written.empty()) << "board " << other << " was written";
            expectGivenBack(boards[other]);
        }
    }
    port.close();
    for (const FakeUsbBoard& each : boards)
        expectGivenBack(each);
}

INSTANTIATE_TEST_SUITE_P(
    AsUsersWriteThem, FtdiDescTest,
    testing::Values(DescCase{"ftdi:i:0403:6014", 1}, DescCase{"ftdi:i:0x0403:0x6014", 1},
                    DescCase{"ftdi:i:403:6014", 1}, DescCase{"ftdi:i:0X0403:0X6014", 1},
                    DescCase{"ftdi:s:0403:6014:SERIALB", 1}, DescCase{"ftdi:s:0x0403:0x6001:A5XK3RJT", 0},
                    DescCase{"ftdi:i:0403:6010", 2}, DescCase{"ftdi:i:0403:6010:0", 2},
                    DescCase{"ftdi:i:0403:6010:1", 3}, DescCase{"ftdi:i:0403:6010:01", 3},
                    DescCase{"ftdi:s:0403:6010:FT2232Y", 3}, DescCase{"ftdi:d:002/004", 3},
                    DescCase{"ftdi:d:1/5", 0}));

TEST(FtdiListedNames, EachOpensTheBoardListed)
{
    std::vector<FakeUsbBoard> boards = fourBoards();
    boards[3].serial = "FT2232X"; // the same serial twice: both named by their place
    fakeUsbBoards() = boards;
    FtdiPort lister{ftdiLibrary()};
    const std::vector<FoundPort> found = lister.list();
    ASSERT_EQ(found.size(), boards.size());
    EXPECT_EQ(found[2].spec, "ftdi:d:002/003");

    for (std::size_t listed = 0; listed < found.size(); ++listed) {
        FtdiPort port{ftdiLibrary()};
        ASSERT_TRUE(port.open(found[listed].spec)) << found[listed].spec << ": " << port.failure();
        EXPECT_TRUE(fakeUsbBoards()[listed].claimed) << found[listed].spec;
        port.close();
    }
}

TEST(FtdiNoMatch, NamesTheBoardsThatAreThere)
{
    fakeUsbBoards() = {fourBoards()[0], fourBoards()[1]};
    FtdiPort port{ftdiLibrary()};

    EXPECT_FALSE(port.open("ftdi:i:0403:6015"));
    EXPECT_EQ(port.failure(), "no FTDI device matches ftdi:i:0403:6015; the FTDI devices attached: "
                              "ftdi:s:0x0403:0x6001:A5XK3RJT FT232R/FT245R, FTDI, FT232R USB UART, serial A5XK3RJT "
                              "(USB 0403:6001, bus 1 device 5); "
                              "ftdi:s:0x0403:0x6014:SERIALB FT232H, FTDI, Single RS232-HS, serial SERIALB "
                              "(USB 0403:6014, bus 1 device 7)");
    EXPECT_FALSE(port.open("ftdi:s:0403:6001:OTHER"));
    EXPECT_EQ(port.failure().rfind("no FTDI device matches ftdi:s:0403:6001:OTHER; the FTDI devices attached: ", 0),
              0u)
        << port.failure();
    fakeUsbBoards().clear();
    EXPECT_FALSE(port.open("ftdi:d:001/005"));
    EXPECT_EQ(port.failure(), "no FTDI device matches ftdi:d:001/005, and none is attached; plug the USB board in "
                              "(FT232R, FT232H, FT2232H or FT4232H)");
}

// One way a board refuses to open, as libusb reports it, and what the user
// is told.
struct RefusalCase {
    const char* name;
    const char* spec;
    int openResult;
    int claimResult;
    int listingsBeforeUnplug;
    std::string reason;
};

void PrintTo(const RefusalCase& refusal, std::ostream* out)
{
    *out << refusal.name;
}

class FtdiRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(FtdiRefusalTest, SaysWhatHappenedAndLeavesTheBoardAsItWas)
{
    const RefusalCase& c = GetParam();
    FakeUsbBoard only = fourBoards()[0];
    only.openResult = c.openResult;
    only.claimResult = c.claimResult;
    only.listingsBeforeUnplug = c.listingsBeforeUnplug;
    fakeUsbBoards() = {only};
    FtdiPort port{ftdiLibrary()};

    EXPECT_FALSE(port.open(c.spec));
    EXPECT_EQ(port.failure(), c.reason);
    const FakeUsbBoard& after = fakeUsbBoards()[0];
    EXPECT_EQ(after.openHandles, 0);
    EXPECT_FALSE(after.claimed);
    EXPECT_TRUE(after.serialDriverBound);
    EXPECT_TRUE(after.written.empty());
}

const std::string kUdevHint =
    "the udev rule 70-keysend-ftdi.rules that comes with keysend gives the user at the seat access (it must be "
    "in /usr/lib/udev/rules.d or /etc/udev/rules.d); unplug the board and plug it in again, or run as root";
const std::string kGone = " is gone: it was unplugged, or plugged in again as another device, while being "
                          "opened; plug it in and see --list-ports for the boards found";

INSTANTIATE_TEST_SUITE_P(
    AsLibusbSaysIt, FtdiRefusalTest,
    testing::Values(
        RefusalCase{"NoPermission", "ftdi:d:001/005", LIBUSB_ERROR_ACCESS, 0, -1,
                    "cannot open ftdi:d:001/005: libusb_open() failed; permission denied: " + kUdevHint},
        RefusalCase{"NoPermissionById", "ftdi:i:0403:6001", LIBUSB_ERROR_ACCESS, 0, -1,
                    "cannot open ftdi:i:0403:6001: usb_open() failed; permission denied: " + kUdevHint},
        RefusalCase{"HeldByAnotherProgram", "ftdi:s:0403:6001:A5XK3RJT", 0, LIBUSB_ERROR_BUSY, -1,
                    "ftdi:s:0403:6001:A5XK3RJT is busy: unable to claim usb device. Make sure the default FTDI "
                    "driver is not in use; another program holds it: close that program and try again"},
        RefusalCase{"InputOutputError", "ftdi:d:001/005", LIBUSB_ERROR_IO, 0, -1,
                    "cannot open ftdi:d:001/005: libusb_open() failed (Input/Output Error)"},
        RefusalCase{"ClaimRefusedByTheKernel", "ftdi:i:0403:6001", 0, LIBUSB_ERROR_INVALID_PARAM, -1,
                    "cannot open ftdi:i:0403:6001: unable to claim usb device. Make sure the default FTDI driver "
                    "is not in use (Invalid parameter)"},
        RefusalCase{"GoneWhileOpening", "ftdi:i:0403:6001", LIBUSB_ERROR_NO_DEVICE, 0, -1, "ftdi:i:0403:6001" + kGone},
        RefusalCase{"GoneBetweenListingAndOpening", "ftdi", 0, 0, 1, "ftdi:d:001/005" + kGone}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
