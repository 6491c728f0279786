#include "Json.h"

#include <gtest/gtest.h>

namespace {

struct BadJson {
    const char* text;
    const char* why;
};

class JsonRefusal : public testing::TestWithParam<BadJson> {};

TEST_P(JsonRefusal, IsRefusedWithAReason)
{
    std::string error;
    EXPECT_FALSE(parseJson(GetParam().text, error)) << GetParam().why;
    EXPECT_FALSE(error.empty());
}

INSTANTIATE_TEST_SUITE_P(Requests, JsonRefusal,
                         testing::Values(BadJson{"", "nothing"}, BadJson{"{", "unclosed object"},
                                         BadJson{"{\"a\":1,}", "trailing comma"},
                                         BadJson{"{\"a\":1,\"a\":2}", "a key twice"},
                                         BadJson{"[\"a\" \"b\"]", "no comma"},
                                         BadJson{"\"tab\there\"", "raw control character"},
                                         BadJson{"\"\\x41\"", "unknown escape"},
                                         BadJson{"\"\\ud800\"", "lone surrogate"},
                                         BadJson{"\"\xC0\xAF\"", "overlong UTF-8"},
                                         BadJson{"\"\xFF\"", "not UTF-8"}, BadJson{"01", "leading zero"},
                                         BadJson{"1.", "no digits after the point"},
                                         BadJson{"{} {}", "two values"}, BadJson{"nul", "cut word"},
                                         BadJson{"[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]", "too deep"}));

TEST(Json, ReadsTheRequestShapes)
{
    std::string error;
    const auto value = parseJson(R"( {"words": ["r", "edit\u00e9\ud83d\ude00"], "number": -12, "confirmed": true} )", error);
    ASSERT_TRUE(value) << error;
    const JsonValue* words = value->member("words");
    ASSERT_TRUE(words);
    ASSERT_EQ(words->items().size(), 2u);
    EXPECT_EQ(words->items()[1].text(), "edit\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(value->member("number")->asInt(), -12);
    EXPECT_TRUE(value->member("confirmed")->isTrue());
    EXPECT_EQ(value->member("absent"), nullptr);
}

TEST(Json, NumbersThatAreNoIntegerGiveNone)
{
    std::string error;
    for (const char* text : {"1.5", "1e3", "99999999999"})
        EXPECT_FALSE(parseJson(text, error)->asInt()) << text;
}

TEST(Json, WritesEveryTextAsValidJson)
{
    JsonWriter json;
    json.beginObject().key("text").value("quote\" back\\ line\n bell\x07 bad\xFF end").key("list").beginArray();
    json.value(1).value(true).endArray().endObject();
    EXPECT_EQ(json.text(),
              "{\"text\":\"quote\\\" back\\\\ line\\u000a bell\\u0007 bad\xEF\xBF\xBD end\",\"list\":[1,true]}");
    std::string error;
    EXPECT_TRUE(parseJson(json.text(), error)) << error;
}

} // namespace
