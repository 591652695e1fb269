/*
 * Runs the Pascal-string conversions of UStr255 against tables of inputs and expected results.
 * Helpers build length-prefixed buffers, call one conversion and hand back an ordinary string or
 * number, so the tables can use plain literals. Besides usual values, the cases cover cut
 * decimals, stray characters, empty texts, negative counts and results longer than the 255
 * characters a length byte can state.
 */
#include "UStr255.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Byte 0 holds the length and the characters follow from byte 1, without a terminator. The text
// given may have at most 255 characters: a longer one would wrap the length byte and overrun the
// array.
struct TText {
    unsigned char bytes[256] = {};
    explicit TText(const std::string& text = "")
    {
        bytes[0] = static_cast<unsigned char>(text.size());
        std::memcpy(bytes + 1, text.data(), text.size());
    }
    std::string str() const { return std::string(reinterpret_cast<const char*>(bytes + 1), bytes[0]); }
};

std::string doubleText(double value, int32_t decimals)
{
    TText out;
    UStr255::DoubleToString(out.bytes, value, decimals);
    return out.str();
}

double parsed(const std::string& text)
{
    TText in(text);
    // A start value that no case expects, so a conversion that leaves its output unwritten fails
    // even where 0 is the answer.
    double value = 99.0;
    EXPECT_EQ(UStr255::StringToDouble(in.bytes, value), 0);
    return value;
}

int64_t hexValue(const std::string& text)
{
    TText in(text);
    int64_t value = 99;
    UStr255::StringHexToNum(in.bytes, value);
    return value;
}

} // namespace

TEST(UStr255Test, DoubleToStringTruncatesToTheDecimals)
{
    struct TCase {
        double value;
        int32_t decimals;
        const char* text;
    };
    // Digits are cut, not rounded: 1.999 at 2 decimals gives 1.99. A fraction whose kept digits
    // are all zero loses its point too, yet the sign stays, so -0.001 at 1 gives -0. Negative
    // decimals act as 0.
    const TCase cases[] = {
        {1.5, 2, "1.50"},      {1.05, 2, "1.05"},     {2.0, 2, "2"},           {-0.5, 1, "-0.5"},
        {1.999, 2, "1.99"},    {2.5, 0, "2"},         {0.001, 3, "0.001"},     {-12.25, 1, "-12.2"},
        {0.05, 3, "0.050"},    {0.001, 1, "0"},       {-0.001, 1, "-0"},       {3.75, -2, "3"},
        {0.0, 3, "0"},         {123456789.0, 2, "123456789"},
        // Integer parts beyond the 64-bit range are written in full.
        {1e20, 0, "100000000000000000000"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(doubleText(c.value, c.decimals), c.text) << c.value << " / " << c.decimals;
}

TEST(UStr255Test, DoubleToStringKeepsToTheTextLength)
{
    // Written out, this number needs a sign and 301 digits.
    EXPECT_EQ(doubleText(-1e300, 2).size(), 255u);
    EXPECT_EQ(doubleText(std::nan(""), 2), "nan");
    EXPECT_EQ(doubleText(-INFINITY, 2), "-inf");
    // More decimals than a double has: digits, never an infinite scale.
    const std::string many = doubleText(2.5, 400);
    EXPECT_EQ(many.substr(0, 4), "2.50");
    EXPECT_EQ(many.size(), 255u);
    EXPECT_EQ(many.find_first_not_of("0123456789.", 0), std::string::npos);
}

TEST(UStr255Test, StringToDoubleIsLenientAndTakesTheSignFromAnywhere)
{
    struct TCase {
        const char* text;
        double value;
    };
    const TCase cases[] = {
        {"12,5", 12.5},    {"1.250", 1.25},    {"-3.5", -3.5},  {"abc", 0.0},  {"", 0.0},
        {"1 234.5", 1234.5}, {"2.5-", -2.05},  {"42", 42.0},    {"-7", -7.0},  {"x-1.5y", -1.5},
        // The first '.' separates, a ',' before it is dropped by the integer reading.
        {"1,2.5", 1.5},    {".5", 0.5},       {"3.", 3.0},
        // Without a separator only the kept text's own leading sign counts.
        {"5-", 5.0},
    };
    for (const TCase& c : cases)
        EXPECT_DOUBLE_EQ(parsed(c.text), c.value) << c.text;
    // Digits beyond any integer are held, not undefined.
    EXPECT_GT(parsed(std::string(200, '9')), 9e18);
}

TEST(UStr255Test, StringHexToNumReadsDigitsByPlace)
{
    struct TCase {
        const char* text;
        int64_t value;
    };
    // A character that is no hex digit still takes up a place: "1x" is 16, "x1" is 1. Eight digits
    // read as a signed 32-bit number, so FFFFFFFF is -1.
    const TCase cases[] = {
        {"1A", 26},   {"x1", 1},         {"1x", 16},           {"ff", 255},          {"FFFFFFFF", -1},
        {"7FFFFFFF", 0x7FFFFFFF},        {"80000000", INT32_MIN}, {"", 0},          {"10", 16},
        // Places beyond the last eight contribute nothing.
        {"123456789", 0x23456789},       {"1FFFFFFFF", -1},    {"ABCDEF0123456789", 0x23456789},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(hexValue(c.text), c.value) << c.text;
    TText longest(std::string(255, 'F'));
    int64_t value = 0;
    UStr255::StringHexToNum(longest.bytes, value);
    EXPECT_EQ(value, -1);
}

TEST(UStr255Test, PtrToStringHexWritesTwoDigitsPerByte)
{
    const unsigned char bytes[] = {0x0A, 0xFF, 0x00, 0x9C};
    TText out;
    UStr255::PtrToStringHex(bytes, 2, out.bytes);
    EXPECT_EQ(out.str(), "0AFF");
    UStr255::PtrToStringHex(bytes, 4, out.bytes);
    EXPECT_EQ(out.str(), "0AFF009C");
    // The buffer still holds the previous eight digits, so an empty result shows that the length
    // byte was reset.
    for (const int32_t count : {0, -3}) {
        UStr255::PtrToStringHex(bytes, count, out.bytes);
        EXPECT_EQ(out.str(), "");
    }
    unsigned char many[200];
    // The two digits of 0xAB differ, which shows which half of the last byte was kept.
    std::memset(many, 0xAB, sizeof many);
    UStr255::PtrToStringHex(many, 200, out.bytes);
    // 127 whole bytes, then the high digit of the 128th.
    std::string expected;
    for (int i = 0; i < 127; ++i)
        expected += "AB";
    EXPECT_EQ(out.str(), expected + "A");
}
