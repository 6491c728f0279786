#include "PortKinds.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::HasSubstr;

namespace {

TEST(WindowsPortKinds, EachSpecFindsItsKind)
{
    for (const char* spec : {"io:0x378", "ftdi", "ftdi:s:0403:6001:A1", "sim"}) {
        const PortKind* kind = kindOf(spec);
        ASSERT_NE(kind, nullptr) << spec;
        EXPECT_EQ(kind->create()->checkSpec(spec), "") << spec;
    }
    EXPECT_EQ(checkPortSpec("/dev/parport0"),
              "unknown port \"/dev/parport0\"; a port is one of: io:0xADDR, ftdi[:DESC], gpio:CHIP:L0,L1,L2,L3");
}

TEST(WindowsPortKinds, GpioSaysItIsLinuxOnly)
{
    const PortKind* kind = kindOf("gpio:gpiochip0:17,27,22,23");
    ASSERT_NE(kind, nullptr);
    const std::unique_ptr<Port> port = kind->create();
    EXPECT_EQ(port->checkSpec("gpio:gpiochip0:17,27,22,23"),
              "\"gpio:gpiochip0:17,27,22,23\" names GPIO lines (a Raspberry Pi's header pins), which keysend drives "
              "on Linux only; on Windows use an FTDI board (ftdi) or a parallel port (io:0xADDR)");
    EXPECT_FALSE(port->open("gpio:gpiochip0:17,27,22,23"));
    EXPECT_THAT(port->failure(), HasSubstr("Linux only"));
}

TEST(WindowsPortKinds, TheAutomaticChoiceIsTheFirstParallelPortThroughThePortIoDriver)
{
    const std::unique_ptr<Port> port = createAutomaticPort();
    EXPECT_FALSE(port->open(""));
    EXPECT_THAT(port->failure(), HasSubstr("cannot open io:0x378: no port I/O driver found (inpoutx64.dll)"));
}

} // namespace
