#include "GpioSpec.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct WellFormed {
    const char* spec;
    const char* chip;
    const char* lines;
};

void PrintTo(const WellFormed& c, std::ostream* out)
{
    *out << c.spec;
}

class GpioSpecWellFormed : public testing::TestWithParam<WellFormed> {
};

TEST_P(GpioSpecWellFormed, GivesTheChipAndTheFourLinesInOrder)
{
    GpioSpec spec;
    ASSERT_EQ(parseGpioSpec(GetParam().spec, spec), "");
    EXPECT_EQ(spec.chip, GetParam().chip);
    EXPECT_EQ(spec.lineList(), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Forms, GpioSpecWellFormed, testing::Values(
    WellFormed{"gpio:gpiochip0:17,27,22,23", "gpiochip0", "17,27,22,23"},
    WellFormed{"gpio:/dev/gpiochip4:0,1,2,3", "/dev/gpiochip4", "0,1,2,3"},
    WellFormed{"gpio:pinctrl-bcm2711:GPIO17,GPIO27,GPIO22,GPIO23", "pinctrl-bcm2711", "GPIO17,GPIO27,GPIO22,GPIO23"},
    WellFormed{"gpio:pinctrl-rp1:GPIO17,27,GPIO22,23", "pinctrl-rp1", "GPIO17,27,GPIO22,23"},
    // A label may have colons of its own: the lines follow the last one.
    WellFormed{"gpio:INT34C5:00:4,5,6,7", "INT34C5:00", "4,5,6,7"}));

struct Malformed {
    const char* spec;
    const char* problem;
};

void PrintTo(const Malformed& c, std::ostream* out)
{
    *out << c.spec;
}

class GpioSpecMalformed : public testing::TestWithParam<Malformed> {
};

TEST_P(GpioSpecMalformed, SaysWhatIsWrongAndShowsTheForm)
{
    GpioSpec spec;
    EXPECT_EQ(parseGpioSpec(GetParam().spec, spec),
              "\"" + std::string(GetParam().spec) + "\" is not a GPIO port: " + GetParam().problem
                  + "; write it as gpio:CHIP:L0,L1,L2,L3, for example gpio:gpiochip0:17,27,22,23");
}

INSTANTIATE_TEST_SUITE_P(Mistakes, GpioSpecMalformed, testing::Values(
    Malformed{"gpio:", "it names no lines"},
    Malformed{"gpio:gpiochip0", "it names no lines"},
    Malformed{"gpio:gpiochip0:", "it names no lines"},
    Malformed{"gpio::17,27,22,23", "it names no chip"},
    Malformed{"gpio:gpiochip0:17,27,22", "it needs exactly four lines"},
    Malformed{"gpio:gpiochip0:17,27,22,23,24", "it needs exactly four lines"},
    Malformed{"gpio:gpiochip0:17,27,22,23,", "it needs exactly four lines"},
    Malformed{"gpio:gpiochip0:17,,22,23", "a line is missing between the commas"},
    Malformed{"gpio:gpiochip0:,17,27,22", "a line is missing between the commas"},
    Malformed{"gpio:gpiochip0:17,27,22,4294967313", "line 4294967313 is no line offset"},
    Malformed{"gpio:gpiochip0:17,27,17,23", "line 17 is named twice"},
    Malformed{"gpio:gpiochip0:GPIO17,27,22,GPIO17", "line GPIO17 is named twice"}));

} // namespace
