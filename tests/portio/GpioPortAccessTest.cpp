#include "PortAccess.h"
#include "RecordingFtdiLibrary.h"
#include "RecordingSystemCalls.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

namespace {

constexpr const char* kPiSpec = "gpio:gpiochip0:17,27,22,23";
constexpr const char* kSetIdle = "ioctl GPIO_V2_LINE_SET_VALUES bits 0xf mask 0xf on the lines";

// The port-access functions with the GPIO kind chosen, on a fake Raspberry Pi.
class GpioPortAccess : public testing::Test {
protected:
    GpioPortAccess()
    {
        pi.directories["/dev"] = {"gpiochip0"};
        pi.gpioChips["/dev/gpiochip0"] = FakeGpioChip::withLines("gpiochip0", "pinctrl-bcm2711", 58);
        replaceSystemCalls(&pi);
        replaceFtdiLibrary(&noBoards);
    }

    ~GpioPortAccess() override
    {
        ShutdownWinIo();
        replaceSystemCalls(nullptr);
        replaceFtdiLibrary(nullptr);
    }

    void openPiLines()
    {
        ASSERT_EQ(choosePort(kPiSpec), "");
        ASSERT_TRUE(InitializeWinIo()) << portAccessFailure();
        pi.calls.clear();
    }

    RecordingSystemCalls pi;
    RecordingFtdiLibrary noBoards;
};

TEST_F(GpioPortAccess, IsOneOfTheFormsOfPort)
{
    EXPECT_NE(portForms().find("gpio:CHIP:L0,L1,L2,L3"), std::string::npos) << portForms();
    EXPECT_NE(choosePort("gpio:gpiochip0:17,27"), "");
}

TEST_F(GpioPortAccess, InterruptLeavesTheLinesIdleFromTheHandler)
{
    openPiLines();
    ASSERT_TRUE(SetPortVal(dataRegisterAddress, 0xFB, 1));

    // True: the handler itself made the lines idle, and the process ends now.
    EXPECT_TRUE(leaveIdleFromSignalHandler(SIGINT));

    EXPECT_EQ(pi.calls.back(), kSetIdle);
    EXPECT_EQ(pi.gpioLines.levels, (std::map<unsigned, bool>{{17, true}, {22, true}, {23, true}, {27, true}}));
}

TEST_F(GpioPortAccess, FailedWriteLosesThePortWithTheSystemsReason)
{
    openPiLines();
    pi.errors["ioctl GPIO_V2_LINE_SET_VALUES bits 0xb mask 0xf on the lines"] = {ENODEV};

    EXPECT_FALSE(SetPortVal(dataRegisterAddress, 0xFB, 1));
    EXPECT_EQ(portAccessFailure(), "lost the port gpio:gpiochip0:17,27,22,23: No such device");
}

TEST_F(GpioPortAccess, ShutdownLeavesTheLinesIdleAndReleasesThem)
{
    openPiLines();
    ASSERT_TRUE(SetPortVal(dataRegisterAddress, 0xFB, 1));
    pi.calls.clear();

    ShutdownWinIo();

    EXPECT_EQ(pi.calls, (std::vector<std::string>{kSetIdle, "close on the lines"}));
    EXPECT_EQ(pi.descriptorsOpen, 0);
}

// Listing shows the chips, and no hint: where to look only matters when
// nothing at all was found.
TEST_F(GpioPortAccess, ListingShowsTheChipsAndNoHint)
{
    std::string whereToLook;
    std::vector<std::string> lines;
    for (const FoundPort& port : listPorts(whereToLook))
        lines.push_back(listingLine(port));

    EXPECT_EQ(lines, (std::vector<std::string>{
                         "gpio:gpiochip0:17,27,22,23  GPIO chip gpiochip0, label \"pinctrl-bcm2711\", 58 "
                         "lines; example lines: the Raspberry Pi wiring of the README"}));
    EXPECT_EQ(whereToLook, "");
}

TEST_F(GpioPortAccess, ListingWithoutChipsSaysWhereToLook)
{
    pi.directories["/dev"] = {"null"};

    std::string whereToLook;
    EXPECT_TRUE(listPorts(whereToLook).empty());
    EXPECT_NE(whereToLook.find("no GPIO chip in /dev"), std::string::npos) << whereToLook;
}

} // namespace
