/*
 * Fixes the rules by which loosely typed JSON values become numbers, text and booleans, and how
 * documents are read and written. The conversions do not fail: a missing, null or unfit value
 * gives a defined result such as 0, an empty text or NaN. Writing keeps the key order, and parsing
 * reports refusal through an empty result.
 */
#include "platform/core/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct NumberCase {
    const char* label;
    Json value;
    uint32_t u32;
    int32_t i32;
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << c.label;
}

class NumberHelpers : public ::testing::TestWithParam<NumberCase> {};

// Both helpers drop the fraction toward zero and then keep the low 32 bits, read as unsigned or
// signed. So -3.7 becomes -3, which is 4294967293 as u32, and 2^32+5 becomes 5. Text goes through
// the same steps if the whole of it, blanks aside, reads as a number; 12abc therefore gives 0.
TEST_P(NumberHelpers, TruncateAndWrapAt32Bits) {
    const auto& c = GetParam();
    EXPECT_EQ(toU32(c.value), c.u32) << c.label;
    EXPECT_EQ(toI32(c.value), c.i32) << c.label;
}

INSTANTIATE_TEST_SUITE_P(
    Table, NumberHelpers,
    ::testing::Values(
        NumberCase{"2^32", Json(4294967296.0), 0u, 0},
        NumberCase{"2^32 as integer", Json(int64_t{4294967296}), 0u, 0},
        NumberCase{"2^32+5 as integer", Json(uint64_t{4294967301}), 5u, 5},
        NumberCase{"max u32", Json(4294967295u), 4294967295u, -1},
        NumberCase{"-1", Json(-1), 4294967295u, -1}, NumberCase{"3.7", Json(3.7), 3u, 3},
        NumberCase{"-3.7", Json(-3.7), 4294967293u, -3},
        NumberCase{"text 1500", Json("1500"), 1500u, 1500},
        NumberCase{"text with blanks", Json(" 42 "), 42u, 42},
        NumberCase{"text 12.9", Json("12.9"), 12u, 12}, NumberCase{"text abc", Json("abc"), 0u, 0},
        NumberCase{"text 12abc", Json("12abc"), 0u, 0}, NumberCase{"empty text", Json(""), 0u, 0},
        NumberCase{"NaN", Json(kNaN), 0u, 0}, NumberCase{"infinity", Json(kInf), 0u, 0},
        NumberCase{"1e20", Json(1e20), 1661992960u, 1661992960},
        NumberCase{"-2^31", Json(-2147483648.0), 2147483648u, -2147483647 - 1},
        NumberCase{"true", Json(true), 1u, 1}, NumberCase{"false", Json(false), 0u, 0},
        NumberCase{"null", Json(nullptr), 0u, 0}, NumberCase{"missing", json::missing(), 0u, 0},
        NumberCase{"object", Json::object(), 0u, 0}, NumberCase{"hex text", Json("0x10"), 16u, 16}),
    [](const auto& info) {
        // A GoogleTest name may hold only letters, digits and underscores, so 2^32 turns into
        // 2_32. Labels must still differ afterwards, as 3_7 and _3_7 do.
        std::string n = info.param.label;
        for (auto& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return n;
    });

TEST(NumberHelpers, TextAndRealAndBool) {
    struct T {
        Json v;
        const char* text;
    };
    // Whole reals lose their fraction, so 1500.0 and 1500 give the same text. Large values stay in
    // plain digits at 1e20 and take an exponent at 1e21; small ones are still plain at 1e-7 but
    // not at 1.5e-8.
    const T texts[] = {{Json(0), "0"},
                       {Json(0.0), "0"},
                       {Json(0.5), "0.5"},
                       {Json(1e20), "100000000000000000000"},
                       {Json(1e21), "1e+21"},
                       {Json(1500), "1500"},
                       {Json(1500.0), "1500"},
                       {Json(-2.25), "-2.25"},
                       {Json(1e-7), "0.0000001"},
                       {Json(1.5e-8), "1.5e-8"},
                       {Json(true), "true"},
                       {Json(nullptr), ""},
                       {json::missing(), ""},
                       {Json("中文"), "中文"},
                       {Json(kNaN), "NaN"}};
    for (const auto& t : texts)
        EXPECT_EQ(toText(t.v).toStdString(), t.text) << t.v.dump();

    // Null and missing part ways here: null reads as 0, while a missing value is NaN, as is text
    // that is no number.
    EXPECT_TRUE(std::isnan(toReal(json::missing())));
    EXPECT_TRUE(std::isnan(toReal(Json("x"))));
    EXPECT_EQ(toReal(Json("2.5")), 2.5);
    EXPECT_EQ(toReal(Json(nullptr)), 0.0);

    EXPECT_TRUE(toBool(Json(1)));
    EXPECT_FALSE(toBool(Json(0)));
    EXPECT_FALSE(toBool(Json(kNaN)));
    EXPECT_FALSE(toBool(json::missing()));
    EXPECT_TRUE(toBool(Json("x")));
    EXPECT_FALSE(toBool(Json("")));

    const Json obj = {{"uin", "77"}, {"nick", 5}};
    EXPECT_EQ(toU32(obj, "uin"), 77u);
    EXPECT_EQ(toText(obj, "nick"), QStringLiteral("5"));
    EXPECT_EQ(toU32(obj, "absent"), 0u);
    // A key lookup on something that is no object acts like an absent key.
    EXPECT_EQ(toU32(Json::array(), "uin"), 0u);
}

TEST(JsonWriter, KeepsKeyOrderAndWritesWholeNumbersAsIntegers) {
    Json j;
    j["cmd"] = "CHAT_TEXT";
    j["des_uin"] = 4294967295u;
    // json::number takes a double but gives whole values a form that prints as an integer, without
    // fraction or exponent; 0.5 stays a real.
    j["date"] = json::number(1767170000123.0);
    j["bSecret"] = false;
    j["a"] = json::number(3000.0);
    j["half"] = json::number(0.5);
    EXPECT_EQ(
        json::write(j),
        R"({"cmd":"CHAT_TEXT","des_uin":4294967295,"date":1767170000123,"bSecret":false,"a":3000,"half":0.5})");

    auto parsed = json::parse(std::string_view(R"({"z":1,"a":{"y":2,"b":3}})"));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(json::write(*parsed), R"({"z":1,"a":{"y":2,"b":3}})");
}

TEST(JsonParser, AcceptsBomAndBlanksRejectsJunkAndDeepNesting) {
    auto bom = json::parse(std::string_view("\xEF\xBB\xBF  {\"a\":1}\r\n"));
    ASSERT_TRUE(bom);
    EXPECT_EQ(toU32(*bom, "a"), 1u);
    EXPECT_FALSE(json::parse(std::string_view("")));
    EXPECT_FALSE(json::parse(std::string_view("{\"a\":")));
    EXPECT_FALSE(json::parse(std::string_view("{} trailing")));

    // 600 levels exceed the default limit and 100 do not. An explicit limit counts the levels
    // allowed, so 100 brackets pass at 100 and fail at 99.
    const std::string deep = std::string(600, '[') + std::string(600, ']');
    EXPECT_FALSE(json::parse(deep));
    const std::string ok = std::string(100, '[') + std::string(100, ']');
    EXPECT_TRUE(json::parse(ok));
    EXPECT_TRUE(json::parse(ok, 100));
    EXPECT_FALSE(json::parse(ok, 99));

    // Invalid UTF-8 inside a text is written replaced, never thrown.
    Json bad = std::string("a\xff");
    EXPECT_FALSE(json::write(bad).empty());
}

} // namespace
