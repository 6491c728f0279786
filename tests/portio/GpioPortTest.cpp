#include "GpioPort.h"
#include "RecordingSystemCalls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

constexpr const char* kPiSpec = "gpio:gpiochip0:17,27,22,23";
constexpr const char* kOpenChip0 = "open /dev/gpiochip0 O_RDWR|O_CLOEXEC";
constexpr const char* kRequestPiLines =
    "ioctl GPIO_V2_GET_LINE offsets 17,27,22,23 consumer keysend flags OUTPUT, OUTPUT_VALUES 0xf mask 0xf";

// A Raspberry Pi 4: the header's chip, and the firmware's chip with lines of
// its own names, two of them held.
void addRaspberryPiChips(RecordingSystemCalls& system)
{
    system.directories["/dev"] = {"null", "gpiochip1", "gpiochip0", "gpiomem", "ttyS0"};
    system.gpioChips["/dev/gpiochip0"] = FakeGpioChip::withLines("gpiochip0", "pinctrl-bcm2711", 58);
    system.gpioChips["/dev/gpiochip1"] = {"gpiochip1", "raspberrypi-exp-gpio",
                                          {{"BT_ON", "", false},
                                           {"WL_ON", "", false},
                                           {"PWR_LED_OFF", "led1", true},
                                           {"GLOBAL_RESET", "", false},
                                           {"VDD_SD_IO_SEL", "vdd-sd-io", true},
                                           {"CAM_GPIO", "", false},
                                           {"SD_PWR_ON", "", false},
                                           {"", "", false}}};
}

// The line levels of D0 to D3 on the Pi's lines 17, 27, 22 and 23: H or L.
std::string piDataLines(const RecordingSystemCalls& system)
{
    std::string levels;
    for (const unsigned offset : {17u, 27u, 22u, 23u}) {
        const auto level = system.gpioLines.levels.find(offset);
        levels += level == system.gpioLines.levels.end() ? '?' : level->second ? 'H' : 'L';
    }
    return levels;
}

bool contains(const Calls& calls, const std::string& call)
{
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

class GpioPortTest : public testing::Test {
protected:
    GpioPortTest() { addRaspberryPiChips(system); }

    RecordingSystemCalls system;
    GpioPort port{system, "keysend"};
};

TEST_F(GpioPortTest, RequestsTheFourLinesAsIdleOutputsInOneRequestAndClosesTheChip)
{
    ASSERT_TRUE(port.open(kPiSpec)) << port.failure();

    EXPECT_EQ(system.calls, (Calls{kOpenChip0, "ioctl GPIO_GET_CHIPINFO", kRequestPiLines, "close"}));
    EXPECT_EQ(system.descriptorsOpen, 1) << "only the lines stay open";
    EXPECT_EQ(piDataLines(system), "HHHH");
    EXPECT_EQ(port.name(), kPiSpec);
    EXPECT_TRUE(port.writeIsSignalSafe());
}

TEST_F(GpioPortTest, OpeningTwiceKeepsTheFirstRequest)
{
    ASSERT_TRUE(port.open(kPiSpec));
    ASSERT_TRUE(port.open(kPiSpec));

    EXPECT_EQ(std::count(system.calls.begin(), system.calls.end(), kRequestPiLines), 1);
}

TEST_F(GpioPortTest, TheConsumerIsThePortOwnersName)
{
    GpioPort panelPort{system, "keypanel"};
    ASSERT_TRUE(panelPort.open(kPiSpec));

    EXPECT_TRUE(contains(system.calls, "ioctl GPIO_V2_GET_LINE offsets 17,27,22,23 consumer keypanel flags "
                                       "OUTPUT, OUTPUT_VALUES 0xf mask 0xf"));
}

// Each form of CHIP and of the lines reaches the same four lines.
struct Naming {
    const char* spec;
    Calls firstCalls; // up to the request
};

void PrintTo(const Naming& naming, std::ostream* out)
{
    *out << naming.spec;
}

class GpioPortNaming : public GpioPortTest, public testing::WithParamInterface<Naming> {
};

TEST_P(GpioPortNaming, RequestsTheLinesMeant)
{
    ASSERT_TRUE(port.open(GetParam().spec)) << port.failure();

    const auto request = std::find(system.calls.begin(), system.calls.end(), kRequestPiLines);
    ASSERT_NE(request, system.calls.end());
    const auto shown = std::min<std::size_t>(GetParam().firstCalls.size(), request - system.calls.begin());
    EXPECT_EQ(Calls(system.calls.begin(), system.calls.begin() + shown), GetParam().firstCalls);
    EXPECT_EQ(system.descriptorsOpen, 1) << "only the lines stay open";
}

const Calls kFindChip0ByLabel = {kOpenChip0, "ioctl GPIO_GET_CHIPINFO", "close",
                                 kOpenChip0, "ioctl GPIO_GET_CHIPINFO"};

INSTANTIATE_TEST_SUITE_P(Forms, GpioPortNaming, testing::Values(
    Naming{"gpio:/dev/gpiochip0:17,27,22,23", {kOpenChip0, "ioctl GPIO_GET_CHIPINFO"}},
    Naming{"gpio:pinctrl-bcm2711:17,27,22,23", kFindChip0ByLabel},
    Naming{"gpio:gpiochip0:GPIO17,GPIO27,GPIO22,GPIO23",
           {kOpenChip0, "ioctl GPIO_GET_CHIPINFO", "ioctl GPIO_V2_GET_LINEINFO 0", "ioctl GPIO_V2_GET_LINEINFO 1"}},
    Naming{"gpio:gpiochip0:GPIO17,27,GPIO22,23", {kOpenChip0, "ioctl GPIO_GET_CHIPINFO"}}));

TEST_F(GpioPortTest, FindsALabelOnALaterChip)
{
    ASSERT_TRUE(port.open("gpio:raspberrypi-exp-gpio:0,1,3,5")) << port.failure();

    EXPECT_EQ(system.calls, (Calls{kOpenChip0, "ioctl GPIO_GET_CHIPINFO", "close",
                                   "open /dev/gpiochip1 O_RDWR|O_CLOEXEC", "ioctl GPIO_GET_CHIPINFO", "close",
                                   "open /dev/gpiochip1 O_RDWR|O_CLOEXEC", "ioctl GPIO_GET_CHIPINFO",
                                   "ioctl GPIO_V2_GET_LINE offsets 0,1,3,5 consumer keysend flags OUTPUT, "
                                   "OUTPUT_VALUES 0xf mask 0xf",
                                   "close"}));
}

// One byte for every key code and for idle: bit n drives the line of Dn,
// high for a set bit, all four in one call.
struct LineLevels {
    unsigned byte;
    const char* bits;
    const char* levels; // D0 to D3 on lines 17, 27, 22, 23
};

void PrintTo(const LineLevels& c, std::ostream* out)
{
    *out << std::hex << "0x" << c.byte;
}

class GpioPortWrite : public GpioPortTest, public testing::WithParamInterface<LineLevels> {
};

TEST_P(GpioPortWrite, SetsAllFourLinesInOneCall)
{
    ASSERT_TRUE(port.open(kPiSpec));
    system.calls.clear();

    ASSERT_TRUE(port.write(static_cast<std::uint8_t>(GetParam().byte)));

    EXPECT_EQ(system.calls, Calls{"ioctl GPIO_V2_LINE_SET_VALUES bits " + std::string(GetParam().bits)
                                  + " mask 0xf on the lines"});
    EXPECT_EQ(piDataLines(system), GetParam().levels);
}

INSTANTIATE_TEST_SUITE_P(KeyCodes, GpioPortWrite, testing::Values(
    LineLevels{0xF0, "0x0", "LLLL"}, LineLevels{0xF1, "0x1", "HLLL"}, LineLevels{0xF2, "0x2", "LHLL"},
    LineLevels{0xF3, "0x3", "HHLL"}, LineLevels{0xF4, "0x4", "LLHL"}, LineLevels{0xF5, "0x5", "HLHL"},
    LineLevels{0xF6, "0x6", "LHHL"}, LineLevels{0xF7, "0x7", "HHHL"}, LineLevels{0xF8, "0x8", "LLLH"},
    LineLevels{0xF9, "0x9", "HLLH"}, LineLevels{0xFA, "0xa", "LHLH"}, LineLevels{0xFB, "0xb", "HHLH"},
    LineLevels{0xFC, "0xc", "LLHH"}, LineLevels{0xFD, "0xd", "HLHH"}, LineLevels{0xFE, "0xe", "LHHH"},
    LineLevels{0xFF, "0xf", "HHHH"},
    // Bits 4 to 7 are not wired.
    LineLevels{0x0B, "0xb", "HHLH"}));

TEST_F(GpioPortTest, ClosingLeavesTheLinesIdleThenReleasesThemOnce)
{
    ASSERT_TRUE(port.open(kPiSpec));
    ASSERT_TRUE(port.write(0xFB));
    system.calls.clear();

    port.close();
    port.close();

    EXPECT_EQ(system.calls, (Calls{"ioctl GPIO_V2_LINE_SET_VALUES bits 0xf mask 0xf on the lines", "close on the lines"}));
    EXPECT_EQ(piDataLines(system), "HHHH");
    EXPECT_EQ(system.descriptorsOpen, 0);
    EXPECT_FALSE(port.write(0xFB));
}

TEST_F(GpioPortTest, APortGoneWithoutClosingLeavesItsLinesIdle)
{
    {
        GpioPort forgotten{system, "keysend"};
        ASSERT_TRUE(forgotten.open(kPiSpec));
        ASSERT_TRUE(forgotten.write(0xFB));
    }

    EXPECT_EQ(piDataLines(system), "HHHH");
    EXPECT_EQ(system.calls.back(), "close on the lines");
    EXPECT_EQ(system.descriptorsOpen, 0);
}

TEST_F(GpioPortTest, WritesNothingBeforeOpen)
{
    EXPECT_FALSE(port.write(0xFF));
    port.close();
    EXPECT_TRUE(system.calls.empty());
}

TEST_F(GpioPortTest, FailedWriteGivesTheSystemsReasonAndLeavesErrnoAlone)
{
    ASSERT_TRUE(port.open(kPiSpec));
    system.errors["ioctl GPIO_V2_LINE_SET_VALUES bits 0xb mask 0xf on the lines"] = {ENODEV};
    errno = EINTR;

    EXPECT_FALSE(port.write(0xFB));
    EXPECT_EQ(errno, EINTR);
    EXPECT_EQ(port.failure(), "No such device");
}

TEST_F(GpioPortTest, SuccessfulRetryClearsTheEarlierFailure)
{
    system.errors[kOpenChip0] = {EACCES};
    ASSERT_FALSE(port.open(kPiSpec));

    ASSERT_TRUE(port.open(kPiSpec));
    EXPECT_EQ(port.failure(), "");
}

// One way for opening to fail: the SPEC, what the system does, and the
// message the user sees.
struct Failure {
    const char* name;
    const char* spec;
    void (*arrange)(RecordingSystemCalls&);
    const char* message;
};

void PrintTo(const Failure& failure, std::ostream* out)
{
    *out << failure.name;
}

class GpioPortFailure : public GpioPortTest, public testing::WithParamInterface<Failure> {
};

TEST_P(GpioPortFailure, NamesTheChipAndLinesAndLeavesNothingOpen)
{
    GetParam().arrange(system);

    EXPECT_FALSE(port.open(GetParam().spec));
    EXPECT_EQ(port.failure(), GetParam().message);
    EXPECT_FALSE(port.write(0xFF));
    port.close();

    EXPECT_EQ(system.descriptorsOpen, 0);
    EXPECT_TRUE(system.gpioLines.offsets.empty());
}

void nothingMore(RecordingSystemCalls&)
{
}

const Failure kFailures[] = {
    {"NoSuchChip", "gpio:gpiochip9:17,27,22,23",
     [](RecordingSystemCalls& system) { system.errors["open /dev/gpiochip9 O_RDWR|O_CLOEXEC"] = {ENOENT}; },
     "gpio:gpiochip9:17,27,22,23: cannot open /dev/gpiochip9: No such file or directory; there is no "
     "such GPIO chip; --list-ports shows the GPIO chips of this machine"},
    {"NoChipWithThatLabel", "gpio:pinctrl-bcm2835:17,27,22,23", nothingMore,
     "gpio:pinctrl-bcm2835:17,27,22,23: no GPIO chip has the label \"pinctrl-bcm2835\"; --list-ports "
     "shows the GPIO chips of this machine"},
    {"LabelOfAChipThatCannotBeOpened", "gpio:pinctrl-bcm2711:17,27,22,23",
     [](RecordingSystemCalls& system) { system.errors[kOpenChip0] = {EACCES}; },
     "gpio:pinctrl-bcm2711:17,27,22,23: no GPIO chip that could be opened has the label "
     "\"pinctrl-bcm2711\"; cannot open /dev/gpiochip0: Permission denied; add your user to group "
     "gpio (sudo adduser $USER gpio) and log in again; Raspberry Pi OS gives that group the chips, "
     "elsewhere a udev rule has to (see the README), or run as root"},
    {"NoPermission", kPiSpec, [](RecordingSystemCalls& system) { system.errors[kOpenChip0] = {EACCES}; },
     "gpio:gpiochip0:17,27,22,23: cannot open /dev/gpiochip0: Permission denied; add your user to group "
     "gpio (sudo adduser $USER gpio) and log in again; Raspberry Pi OS gives that group the chips, "
     "elsewhere a udev rule has to (see the README), or run as root"},
    {"NotAGpioChip", "gpio:/dev/ttyS0:0,1,2,3",
     [](RecordingSystemCalls& system) { system.errors["ioctl GPIO_GET_CHIPINFO"] = {ENOTTY}; },
     "gpio:/dev/ttyS0:0,1,2,3: cannot read the GPIO chip /dev/ttyS0: Inappropriate ioctl for device; "
     "that device is no GPIO chip; --list-ports shows the GPIO chips of this machine"},
    {"OffsetOutOfRange", "gpio:gpiochip0:17,27,22,58", nothingMore,
     "gpio:gpiochip0:17,27,22,58: line 58 is out of range: /dev/gpiochip0 (pinctrl-bcm2711) has lines 0 "
     "to 57"},
    {"NoLineOfThatName", "gpio:gpiochip0:GPIO17,GPIO27,GPIO22,GPIO99", nothingMore,
     "gpio:gpiochip0:GPIO17,GPIO27,GPIO22,GPIO99: /dev/gpiochip0 (pinctrl-bcm2711) has no line named "
     "\"GPIO99\"; gpioinfo (package gpiod) shows the names of its lines"},
    {"SameLineByNameAndNumber", "gpio:gpiochip0:GPIO17,27,22,17", nothingMore,
     "gpio:gpiochip0:GPIO17,27,22,17: GPIO17 and 17 are the same line of /dev/gpiochip0 (pinctrl-bcm2711)"},
    {"LineHeldByADriver", kPiSpec,
     [](RecordingSystemCalls& system) { system.gpioChips["/dev/gpiochip0"].lines[22] = {"GPIO22", "gpio-keys", true}; },
     "gpio:gpiochip0:17,27,22,23: line 22 (GPIO22) is in use by \"gpio-keys\"; stop whatever holds it "
     "or choose other lines"},
    {"LinesHeldWithAndWithoutAName", kPiSpec,
     [](RecordingSystemCalls& system) {
         system.gpioChips["/dev/gpiochip0"].lines[27] = {"GPIO27", "", true};
         system.gpioChips["/dev/gpiochip0"].lines[23] = {"", "keysend", true};
     },
     "gpio:gpiochip0:17,27,22,23: line 27 (GPIO27) is in use by a holder that gives no name, line 23 is "
     "in use by \"keysend\"; stop whatever holds it or choose other lines"},
    {"KernelRefusesTheRequest", kPiSpec, [](RecordingSystemCalls& system) { system.errors[kRequestPiLines] = {EINVAL}; },
     "gpio:gpiochip0:17,27,22,23: cannot request the lines of /dev/gpiochip0 (pinctrl-bcm2711): Invalid "
     "argument; this needs the GPIO character device of Linux 5.10 or later"},
    {"BusyWithoutAHolderInSight", kPiSpec, [](RecordingSystemCalls& system) { system.errors[kRequestPiLines] = {EBUSY}; },
     "gpio:gpiochip0:17,27,22,23: cannot request the lines of /dev/gpiochip0 (pinctrl-bcm2711): Device or "
     "resource busy"},
};

INSTANTIATE_TEST_SUITE_P(Opening, GpioPortFailure, testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GpioPortTest, ListsEveryChipInTheKernelsOrderWithASpecToStartFrom)
{
    system.directories["/dev"].push_back("gpiochip10");
    system.directories["/dev"].push_back("gpiochip2");
    system.directories["/dev"].push_back("gpiochipX");
    system.gpioChips["/dev/gpiochip10"] = {"gpiochip10", "", {{"a", "", false}, {"b", "", false}}};
    system.errors["open /dev/gpiochip2 O_RDWR|O_CLOEXEC"] = {EACCES};

    const std::vector<FoundPort> found = port.list();

    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].spec, "gpio:gpiochip0:17,27,22,23");
    EXPECT_EQ(found[0].details, "GPIO chip gpiochip0, label \"pinctrl-bcm2711\", 58 lines; example lines: "
                                "the Raspberry Pi wiring of the README");
    EXPECT_EQ(found[1].spec, "gpio:gpiochip1:0,1,3,5");
    EXPECT_EQ(found[1].details, "GPIO chip gpiochip1, label \"raspberrypi-exp-gpio\", 8 lines; example "
                                "lines: its first four free lines");
    EXPECT_EQ(found[2].spec, "gpio:gpiochip2:L0,L1,L2,L3");
    EXPECT_EQ(found[2].details.rfind("cannot open /dev/gpiochip2: Permission denied; add your user to group gpio", 0), 0u)
        << found[2].details;
    EXPECT_EQ(found[3].spec, "gpio:gpiochip10:L0,L1,L2,L3");
    EXPECT_EQ(found[3].details, "GPIO chip gpiochip10, label \"\", 2 lines; example lines: fewer than four "
                                "lines are free");
    EXPECT_EQ(system.descriptorsOpen, 0);
    EXPECT_TRUE(system.gpioLines.offsets.empty());
}

TEST_F(GpioPortTest, ListingSuggestsFreeLinesWhenThePiWiringIsTaken)
{
    system.gpioChips["/dev/gpiochip0"].lines[0].used = true;
    system.gpioChips["/dev/gpiochip0"].lines[22].used = true;

    const std::vector<FoundPort> found = port.list();

    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0].spec, "gpio:gpiochip0:1,2,3,4");
}

TEST_F(GpioPortTest, ListsNothingWithoutChips)
{
    system.directories["/dev"] = {"null", "ttyS0"};

    EXPECT_TRUE(port.list().empty());
    EXPECT_NE(port.whereToLook(), "");
}

} // namespace
