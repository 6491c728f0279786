/*
 * Checks the conversions between text and 32-bit numbers and the change to upper case. The hex and
 * decimal readers share one row type, and each runs as a parameterised suite in which a row is a
 * test of its own. Both tables hold the readers to one rule: digits count up to the first
 * character that does not fit, and a text with no number, or one too large, gives 0.
 */
#include "TextHelpers.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

struct Reading {
    const char* text;
    std::int32_t value;
};

class HexReading : public ::testing::TestWithParam<Reading> {};

TEST_P(HexReading, ReadsLikeAHexStream)
{
    EXPECT_EQ(hexToInt(GetParam().text), GetParam().value) << GetParam().text;
}

// The prefix may be missing, and 0XF7Q stops at the Q. 0X80000000 is one above the largest signed
// 32-bit value and gives 0 instead of wrapping to a negative number.
INSTANTIATE_TEST_SUITE_P(Words, HexReading,
                         ::testing::Values(Reading{"0XFB", 0xFB}, Reading{"0xfb", 0xFB}, Reading{"0X0F7", 0xF7},
                                           Reading{"0XF7Q", 0xF7}, Reading{"0XQ7", 0}, Reading{"0X1FF", 0x1FF},
                                           Reading{"0X00", 0}, Reading{"0X", 0}, Reading{"FB", 0xFB},
                                           Reading{"0X7FFFFFFF", 0x7FFFFFFF}, Reading{"0X80000000", 0},
                                           Reading{"0XFFFFFFFFFFFFFFFFFF", 0}, Reading{"", 0},
                                           Reading{" 0x10", 0x10}));

class DecimalReading : public ::testing::TestWithParam<Reading> {};

TEST_P(DecimalReading, ReadsLikeADecimalStream)
{
    EXPECT_EQ(stringToInt(GetParam().text), GetParam().value) << GetParam().text;
}

// "0x10" gives 0 because reading stops at the x. The smallest value is written as a difference
// since 2147483648 alone does not fit an int.
INSTANTIATE_TEST_SUITE_P(Words, DecimalReading,
                         ::testing::Values(Reading{"5", 5}, Reading{"12abc", 12}, Reading{"+3", 3},
                                           Reading{"-1", -1}, Reading{"0x10", 0}, Reading{"abc", 0},
                                           Reading{"", 0}, Reading{"+", 0}, Reading{" 16", 16},
                                           Reading{"2147483647", 2147483647},
                                           Reading{"-2147483648", -2147483647 - 1}, Reading{"2147483648", 0},
                                           Reading{"99999999999999999999", 0}));

TEST(IntToString, PlainDecimal)
{
    EXPECT_EQ(intToString(1), "1");
    EXPECT_EQ(intToString(16), "16");
    EXPECT_EQ(intToString(-3), "-3");
}

TEST(ToUpperCase, ChangesOnlyLettersAToZ)
{
    // Goes through bytes above 127 too, which are negative where char is signed; the cast back to
    // unsigned char makes them comparable with 0 to 255.
    for (int byte = 0; byte < 256; ++byte) {
        std::string text(1, static_cast<char>(byte));
        toUpperCase(text);
        const int expected = byte >= 'a' && byte <= 'z' ? byte - 'a' + 'A' : byte;
        EXPECT_EQ(static_cast<unsigned char>(text[0]), expected) << "byte " << byte;
    }
    std::string word = "n-off menu";
    toUpperCase(word);
    EXPECT_EQ(word, "N-OFF MENU");
}

} // namespace
