#include "HeldPort.h"
#include "PortKinds.h"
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

// The GPIO kind as a program opens it, held for the signals, on a fake
// Raspberry Pi.
class GpioPortAsOpened : public testing::Test {
protected:
    GpioPortAsOpened()
    {
        pi.directories["/dev"] = {"gpiochip0"};
        pi.gpioChips["/dev/gpiochip0"] = FakeGpioChip::withLines("gpiochip0", "pinctrl-bcm2711", 58);
        replaceSystemCalls(&pi);
        replaceFtdiLibrary(&noBoards);
    }

    ~GpioPortAsOpened() override
    {
        if (opened.port)
            closeHeld(*opened.port);
        replaceSystemCalls(nullptr);
        replaceFtdiLibrary(nullptr);
    }

    void openPiLines()
    {
        ASSERT_EQ(checkPortSpec(kPiSpec), "");
        opened = openHeld(createPort(kPiSpec, false), kPiSpec);
        ASSERT_TRUE(opened.opened) << opened.port->failure();
        pi.calls.clear();
    }

    OpenedPort opened;
    RecordingSystemCalls pi;
    RecordingFtdiLibrary noBoards;
};

TEST_F(GpioPortAsOpened, IsOneOfTheFormsOfPort)
{
    EXPECT_NE(specForms().find("gpio:CHIP:L0,L1,L2,L3"), std::string::npos) << specForms();
    EXPECT_NE(checkPortSpec("gpio:gpiochip0:17,27"), "");
}

TEST_F(GpioPortAsOpened, InterruptLeavesTheLinesIdleFromTheHandler)
{
    openPiLines();
    ASSERT_TRUE(opened.port->write(0xFB));

    // True: the handler itself made the lines idle, and the process ends now.
    EXPECT_TRUE(leaveIdleFromSignalHandler(SIGINT));

    EXPECT_EQ(pi.calls.back(), kSetIdle);
    EXPECT_EQ(pi.gpioLines.levels, (std::map<unsigned, bool>{{17, true}, {22, true}, {23, true}, {27, true}}));
}

TEST_F(GpioPortAsOpened, FailedWriteLosesThePortWithTheSystemsReason)
{
    openPiLines();
    pi.errors["ioctl GPIO_V2_LINE_SET_VALUES bits 0xb mask 0xf on the lines"] = {ENODEV};

    EXPECT_FALSE(opened.port->write(0xFB));
    EXPECT_EQ(opened.port->lossReason(), "lost the port gpio:gpiochip0:17,27,22,23: No such device");
}

TEST_F(GpioPortAsOpened, ClosingLeavesTheLinesIdleAndReleasesThem)
{
    openPiLines();
    ASSERT_TRUE(opened.port->write(0xFB));
    pi.calls.clear();

    closeHeld(*opened.port);

    EXPECT_EQ(pi.calls, (std::vector<std::string>{kSetIdle, "close on the lines"}));
    EXPECT_EQ(pi.descriptorsOpen, 0);
}

// Listing shows the chips and the simulated port, and no hint: where to look
// only matters when no port of this machine was found.
TEST_F(GpioPortAsOpened, ListingShowsTheChipsAndNoHint)
{
    std::string whereToLook;
    std::vector<std::string> lines;
    for (const FoundPort& port : listPorts(false, whereToLook))
        lines.push_back(listingLine(port));

    EXPECT_EQ(lines, (std::vector<std::string>{
                         "gpio:gpiochip0:17,27,22,23  GPIO chip gpiochip0, label \"pinctrl-bcm2711\", 58 "
                         "lines; example lines: the Raspberry Pi wiring of the README",
                         "sim  the simulated port (no hardware: a trace of every write)"}));
    EXPECT_EQ(whereToLook, "");
}

TEST_F(GpioPortAsOpened, ListingWithoutChipsSaysWhereToLook)
{
    pi.directories["/dev"] = {"null"};

    std::string whereToLook;
    EXPECT_EQ(listPorts(false, whereToLook).size(), 1u) << "the simulated port alone";
    EXPECT_NE(whereToLook.find("no GPIO chip in /dev"), std::string::npos) << whereToLook;
}

} // namespace
