#include "WindowsPortKinds.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::HasSubstr;

namespace {

const PortKind* kindFor(const std::string& spec)
{
    for (const PortKind& kind : windowsPortKinds()) {
        if (spec.rfind(kind.prefix, 0) == 0)
            return &kind;
    }
    return nullptr;
}

TEST(WindowsPortKinds, EachSpecFindsItsKind)
{
    for (const char* spec : {"io:0x378", "ftdi", "ftdi:s:0403:6001:A1"}) {
        const PortKind* kind = kindFor(spec);
        ASSERT_NE(kind, nullptr) << spec;
        EXPECT_EQ(kind->create()->checkSpec(spec), "") << spec;
    }
}

TEST(WindowsPortKinds, GpioSaysItIsLinuxOnly)
{
    const PortKind* kind = kindFor("gpio:gpiochip0:17,27,22,23");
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
    const std::unique_ptr<Port> port = createWindowsAutomaticPort();
    EXPECT_FALSE(port->open(""));
    EXPECT_THAT(port->failure(), HasSubstr("cannot open io:0x378: no port I/O driver found (inpoutx64.dll)"));
}

} // namespace
