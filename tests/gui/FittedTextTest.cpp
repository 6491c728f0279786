#include "FittedText.h"

#include <gtest/gtest.h>

namespace {

// One unit a character, as a fixed-width font would measure.
double characters(const std::string& text)
{
    double count = 0;
    for (char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

TEST(FittedText, KeepsTheStartOfALongNameAndMarksTheCut)
{
    const std::string name = "simulated port, in place of ftdi:s:0403:6001:A10I";
    EXPECT_EQ(fittedText(name, 50, characters), name);
    EXPECT_EQ(fittedText(name, 20, characters), "simulated port, in \xE2\x80\xA6");
    EXPECT_EQ(fittedText("ftdi:d:Gr\xC3\xBC\xC3\x9F" "e", 11, characters), "ftdi:d:Gr\xC3\xBC\xE2\x80\xA6");
    EXPECT_EQ(fittedText("/dev/parport0", 0.5, characters), "\xE2\x80\xA6");
}

} // namespace
