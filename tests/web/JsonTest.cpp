/*
 * Checks the JSON layer in both directions: what readRequestJson refuses and with which words, how
 * members and integers are fetched from an accepted value, and that jsonText writes text the
 * reader takes back. The limits are tested from both sides, such as 16 levels accepted and 17
 * refused.
 */
#include "Json.h"

#include <gtest/gtest.h>

namespace {

// Wraps the number 1 in that many arrays: nested(2) is "[[1]]".
std::string nested(int levels)
{
    return std::string(levels, '[') + "1" + std::string(levels, ']');
}

struct BadJson {
    std::string text;
    const char* why;
};

class JsonRefusal : public testing::TestWithParam<BadJson> {};

TEST_P(JsonRefusal, IsRefusedWithAReason)
{
    std::string error;
    EXPECT_FALSE(readRequestJson(GetParam().text, error)) << GetParam().why;
    EXPECT_FALSE(error.empty());
}

// In the deeper case the key a in the first list item belongs to another object and is no repeat;
// the repeat is inside b, with an array opened and closed between the two. In the last case the
// object itself is a level, so 1 + 16 makes the 17 that is too deep.
INSTANTIATE_TEST_SUITE_P(Requests, JsonRefusal,
                         testing::Values(BadJson{"", "nothing"}, BadJson{"{", "unclosed object"},
                                         BadJson{"{\"a\":1,}", "trailing comma"},
                                         BadJson{"{\"a\":1,\"a\":2}", "a key twice"},
                                         BadJson{"[{\"a\":1},{\"b\":{\"a\":1,\"c\":[],\"a\":2}}]", "a key twice, deeper"},
                                         BadJson{"[\"a\" \"b\"]", "no comma"},
                                         BadJson{"\"tab\there\"", "raw control character"},
                                         BadJson{"\"\\x41\"", "unknown escape"},
                                         BadJson{"\"\\ud800\"", "lone surrogate"},
                                         BadJson{"\"\xC0\xAF\"", "overlong UTF-8"},
                                         BadJson{"\"\xFF\"", "not UTF-8"}, BadJson{"01", "leading zero"},
                                         BadJson{"1.", "no digits after the point"},
                                         BadJson{"{} {}", "two values"}, BadJson{"nul", "cut word"},
                                         BadJson{nested(17), "too deep"},
                                         BadJson{"{\"a\":" + nested(16) + "}", "too deep in an object"}));

TEST(Json, NamesWhatBreaksOurOwnRules)
{
    std::string error;
    EXPECT_FALSE(readRequestJson(R"({"words": [], "words": []})", error));
    EXPECT_EQ(error, "the member name \"words\" comes twice");
    EXPECT_FALSE(readRequestJson(nested(17), error));
    EXPECT_EQ(error, "nested deeper than 16 levels");
    EXPECT_FALSE(readRequestJson("nul", error));
    // Searching backwards from position 0 matches only at the start, so the rest of the parser's
    // message may vary. Column 4 is just past the three letters.
    EXPECT_EQ(error.rfind("parse error at line 1, column 4", 0), 0u) << error;
}

TEST(Json, ReadsTheRequestShapes)
{
    std::string error;
    const auto value = readRequestJson(
        R"( {"words": ["r", "edit\u00e9\ud83d\ude00"], "number": -12, "confirmed": true, "list": [{"a": 1}, {"a": 2}]} )",
        error);
    ASSERT_TRUE(value) << error;
    const Json* words = memberOf(*value, "words");
    ASSERT_TRUE(words);
    ASSERT_EQ(words->size(), 2u);
    EXPECT_EQ((*words)[1], "edit\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(intOf(*memberOf(*value, "number")), -12);
    EXPECT_EQ(*memberOf(*value, "confirmed"), true);
    EXPECT_EQ(memberOf(*value, "absent"), nullptr);
    // "r" is an element of this array, not a member; asking a value that is no object gives null.
    EXPECT_EQ(memberOf(*words, "r"), nullptr);
    EXPECT_TRUE(readRequestJson(nested(16), error)) << error;
}

TEST(Json, NumbersThatAreNoIntegerInRangeGiveNone)
{
    std::string error;
    // 1e3 is whole in value but still gives none, as does a number in quotes; 2147483648 is one
    // past the largest 32-bit integer.
    for (const char* text : {"1.5", "1e3", "99999999999", "-99999999999", "2147483648", "\"3\""})
        EXPECT_FALSE(intOf(*readRequestJson(text, error))) << text;
    EXPECT_EQ(intOf(*readRequestJson("2147483647", error)), 2147483647);
    EXPECT_EQ(intOf(*readRequestJson("-2147483648", error)), -2147483648LL);
}

TEST(Json, WritesEveryTextAsValidJson)
{
    const std::string text = jsonText({{"text", "quote\" back\\ line\n bell\x07 bad\xFF end"}, {"list", {1, true}}});
    // The byte 0xFF is not UTF-8 and comes out as the replacement character U+FFFD, in bytes EF BF
    // BD. The members keep the order they were given in; sorted, "list" would come first.
    EXPECT_EQ(text, "{\"text\":\"quote\\\" back\\\\ line\\n bell\\u0007 bad\xEF\xBF\xBD end\",\"list\":[1,true]}");
    std::string error;
    EXPECT_TRUE(readRequestJson(text, error)) << error;
}

} // namespace
