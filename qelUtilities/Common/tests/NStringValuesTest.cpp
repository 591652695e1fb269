/*
 * Checks how NString writes values as text and reads them back: numbers, addresses, four-character
 * codes, versions, hexadecimal, points, lists and Base64. The tests go through both member calls,
 * which change or read a string, and static ones, which take or return text directly. Readers
 * follow two policies on bad input: the plain number readers return zero, while the list,
 * hexadecimal buffer and Base64 readers throw. Output buffers are filled with known values first,
 * so the checks show which elements a call has written.
 */
#include "NString.h"
#include "NumericLocale.h"

#include <Poco/Exception.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>

namespace {

TEST(NStringValues, IntegersWrittenSetTheTagToZero)
{
    // Starts from tag 4 so that the reset to 0 is visible.
    NString s(4);
    s.InitWithInt(-42);
    EXPECT_EQ(s.Data(), "-42");
    EXPECT_EQ(s.Encoding(), 0);
    s.InitWithUInt64(std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(s.Data(), "18446744073709551615");
    // The smallest value has no positive counterpart in 32 bits, so writing it by negating first
    // would overflow.
    EXPECT_EQ(NString::StringWithInt(std::numeric_limits<int32_t>::min()), "-2147483648");
}

TEST(NStringValues, IntValueReadsWholeNumbersOnly)
{
    // Commas between digits are skipped, but the text has to be an integer as a whole: "12.5" is
    // not cut to 12, nor "3 px" to 3. A result of 0 can therefore mean either zero or unreadable
    // text.
    const std::pair<const char*, int32_t> cases[] = {
        {"12", 12}, {"-7", -7}, {"1,000", 1000}, {"12.5", 0}, {"abc", 0}, {"", 0}, {"3 px", 0},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(NString(text).IntValue(), value) << text;
    // The static form passes over a leading mark before reading.
    EXPECT_EQ(NString::IntValue(std::string("\xEF\xBB\xBF"
                                            "5")),
              5);
}

TEST(NStringValues, DoubleValue)
{
    EXPECT_DOUBLE_EQ(NString("1.5").DoubleValue(), 1.5);
    EXPECT_DOUBLE_EQ(NString("-1,234.25").DoubleValue(), -1234.25);
    // A unit behind the number makes the whole text unreadable; the 1.5 in front is not used.
    EXPECT_DOUBLE_EQ(NString("1.5 mm").DoubleValue(), 0.0);
    EXPECT_DOUBLE_EQ(NString("").DoubleValue(), 0.0);
}

TEST(NStringValues, ShortestDoubleReadsBack)
{
    const double values[] = {0.1, 1.0 / 3.0, 300.0, -2.5e-7, 1e20};
    for (double v : values) {
        NString s;
        s.InitWithDoubleFP(v);
        // EXPECT_DOUBLE_EQ accepts a difference of up to 4 units in the last place, so this is
        // close to, but not quite, a bit-exact check.
        EXPECT_DOUBLE_EQ(s.DoubleValue(), v) << s.Data();
    }
    EXPECT_EQ(NString::StringWithDoubleFP(0.1), "0.1");
    EXPECT_EQ(NString::StringWithDoubleFP(300.0), "300");
}

TEST(NStringValues, FormatReturnsANewString)
{
    NString s("unchanged");
    NString f = s.Format("%d-%s", 7, "x");
    EXPECT_EQ(f.Data(), "7-x");
    EXPECT_EQ(s.Data(), "unchanged");
    // Long enough to reveal a result cut to a short fixed buffer.
    const std::string longText(1000, 'q');
    EXPECT_EQ(NString::StringWithFormat("%s", longText.c_str()), longText);
    // The static form leaves the mark in its text, while Format reads it and tags the new string
    // 4.
    EXPECT_EQ(NString::StringWithFormat("\xEF\xBB\xBF%s", "a"), "\xEF\xBB\xBF"
                                                                "a");
    EXPECT_EQ(s.Format("\xEF\xBB\xBF%s", "a").Encoding(), 4);
}

TEST(NStringValues, FixedNotation)
{
    // Exact halves round away from zero: -2.5 gives -3 and 0.125 gives 0.13, where printf in its
    // default rounding mode gives -2 and 0.12. The 1e61 and 62-decimal rows need more than 60
    // digits, written out in full.
    struct Case {
        double value;
        int32_t decimals;
        const char* text;
    } cases[] = {
        {300.0, 2, "300.00"},
        {-2.5, 0, "-3"},
        {0.125, 2, "0.13"},
        {1.5, -1, "2"}, // a negative count writes no decimals
        {1.9, 0, "2"},
        {1e61, 1, "9999999999999999493871352970740188669636450110134100730839040.0"},
        {0.5, 62, "0.50000000000000000000000000000000000000000000000000000000000000"},
    };
    // With a point in a locale of a decimal comma too.
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        const qeltest::NumericLocale numbers(locale);
        // Without the locale the cases would run with a decimal point anyway and prove nothing
        // about the comma, so its absence is a failure.
        ASSERT_TRUE(numbers.Set()) << "the locale " << locale << " (locales-all)";
        for (const Case& c : cases) {
            NString s(4);
            s.InitWithDouble(c.value, c.decimals);
            EXPECT_EQ(s.Data(), c.text) << c.value << " " << c.decimals << ", " << locale;
            EXPECT_EQ(s.Encoding(), 0);
        }
    }
    EXPECT_EQ(NString::StringWithFloat(1.1f, 2), "1.10");
    EXPECT_EQ(NString::StringWithDouble(std::numeric_limits<double>::infinity(), 2), "inf");
}

TEST(NStringValues, ShortestFloat)
{
    // Widened to double, 0.1f would need many more digits, about 0.100000001490116; the float form
    // stops where a float is identified.
    EXPECT_EQ(NString::StringWithFloatFP(0.1f), "0.1");
    EXPECT_EQ(NString::StringWithFloatFP(1e7f), "1e+7");
    NString s;
    s.InitWithFloatFP(3.25f);
    EXPECT_EQ(s.Data(), "3.25");
    EXPECT_FLOAT_EQ(s.FloatValue(), 3.25f);
    EXPECT_FLOAT_EQ(NString("x").FloatValue(), 0.0f);
    // Numbers beyond the float range stay at its ends.
    EXPECT_EQ(NString("1e60").FloatValue(), std::numeric_limits<float>::max());
    EXPECT_EQ(NString("-1e60").FloatValue(), -std::numeric_limits<float>::max());
}

TEST(NStringValues, UnsignedReaders)
{
    EXPECT_EQ(NString("4,294,967,295").UIntValue(), 4294967295u);
    // A negative text gives 0 and does not wrap round to 4294967295.
    EXPECT_EQ(NString("-1").UIntValue(), 0u);
    EXPECT_EQ(NString::UInt64Value("18446744073709551615"), std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(NString::UInt64Value("x"), 0u);
    int anchor = 0;
    NString addr;
    addr.InitWithAddr(&anchor);
    // The text of an address reads back to the same pointer; unreadable text gives null.
    EXPECT_EQ(addr.AddrValue(), &anchor);
    EXPECT_EQ(NString::AddrValue("zz"), nullptr);
}

TEST(NStringValues, FourCharacterCodes)
{
    // The first character comes from the highest byte: 0x38 is '8' and 0x53, the lowest, is 'S'.
    EXPECT_EQ(NString::StringWithOSType(0x38424953), "8BIS"); // '8BIS'
    EXPECT_EQ(NString::StringWithOSType(0x41420043), "AB");   // stops at a zero byte
    EXPECT_EQ(NString::OSTypeValue("8BIS"), 0x38424953u);
    // A short text reads its missing bytes as 0.
    EXPECT_EQ(NString::OSTypeValue("AB"), 0x41420000u);
    EXPECT_EQ(NString::OSTypeValue(""), 0u);
}

TEST(NStringValues, Versions)
{
    // The lowest byte is the third part, the next one the second, and all bits above them the
    // first. 0x1230A00 splits into 0x123 = 291, 0x0A = 10 and 0, and a third part of 0 is not
    // written.
    struct Case {
        uint32_t version;
        const char* text;
    } cases[] = {{0x010203, "1.2.3"}, {0x010200, "1.2"}, {0x1230A00, "291.10"}};
    for (const Case& c : cases) {
        EXPECT_EQ(NString::StringWithVersion(c.version), c.text);
        EXPECT_EQ(NString::VersionValue(c.text), c.version);
    }
    EXPECT_EQ(NString::VersionValue("1.2."), 0x010200u);
    // An unreadable part counts as 0 and the parts after it keep their places; a fourth part is
    // ignored.
    EXPECT_EQ(NString::VersionValue("1.x.3"), 0x010003u);
    EXPECT_EQ(NString::VersionValue(""), 0u);
    EXPECT_EQ(NString::VersionValue("1.2.3.4"), 0x010203u);
}

TEST(NStringValues, HexadecimalTexts)
{
    const unsigned char four[] = {1, 2, 171, 255};
    // Without a count the whole array is written, its size taken from the type.
    EXPECT_EQ(NString::StringWithHex(four), "0102ABFF");
    EXPECT_EQ(NString::StringWithHex(four, 2), "0102");
    EXPECT_EQ(NString::StringWithHex(255), "FF");
    // A negative number is written as its 32-bit two's complement pattern.
    EXPECT_EQ(NString::StringWithHex(-1), "FFFFFFFF");
    EXPECT_EQ(NString::HexValue("ff"), 255u);
    EXPECT_EQ(NString::HexValue("xyz"), 0u);
}

TEST(NStringValues, HexValueByPosition)
{
    EXPECT_EQ(NString::HexValueByPosition("0A1", 0), 0x0A);
    // Position 1 starts at the third digit, which has no partner and becomes the high half: 0x10.
    EXPECT_EQ(NString::HexValueByPosition("0A1", 1), 0x10);
    // Position 2 starts exactly at the end of four digits and gives 0. With three digits the same
    // start lies past the end and throws.
    EXPECT_EQ(NString::HexValueByPosition("0A1A", 2), 0);
    EXPECT_EQ(NString::HexValueByPosition("FFA", 1), 0xA0);
    EXPECT_THROW(NString::HexValueByPosition("0A1", 2), std::out_of_range);
    EXPECT_THROW(NString::HexValueByPosition("0A1", -1), std::out_of_range);
    EXPECT_THROW(NString::HexValueByPosition("0G", 0), Poco::SyntaxException);
}

TEST(NStringValues, HexData)
{
    unsigned char out[3] = {0xEE, 0xEE, 0xEE};
    // An odd number of digits gives -1 and too small a buffer -2, both before anything is written.
    EXPECT_EQ(NString("0A1").HexData(out, 3), -1);
    EXPECT_EQ(NString("0A0B").HexData(out, 1), -2);
    EXPECT_EQ(out[0], 0xEE);
    EXPECT_EQ(NString("0a0B").HexData(out, 2), 0);
    EXPECT_EQ(out[0], 0x0A);
    EXPECT_EQ(out[1], 0x0B);
    EXPECT_EQ(out[2], 0xEE);
    EXPECT_EQ(NString("").HexData(nullptr, 0), 0);
    // The exception comes in the middle of the work: "01" has already been stored when "zz" is
    // reached, so a caller must not rely on the old contents after a throw.
    EXPECT_THROW(NString("01zz").HexData(out, 3), Poco::SyntaxException);
    EXPECT_EQ(out[0], 0x01);
}

TEST(NStringValues, Points)
{
    EXPECT_EQ(NString::StringWithPoint(3, -4), "3,-4");
    // The text puts h first, whereas the braces fill v first, so {7, 8} becomes "8,7".
    EXPECT_EQ(NString::StringWithPoint(Point{7, 8}), "8,7");
    EXPECT_EQ(NString::StringWithVPoint(qelTypes::VPoint{-1, 100000}), "100000,-1");

    // The comma is required, so "5" alone is rejected. In "5," the missing second number leaves 22
    // untouched in the two-integer form but reads as 0 in a point. In "x,4" the bad first number
    // keeps the 4 from being used.
    struct Case {
        const char* text;
        int32_t first, second; // what the two-integer form leaves, starting from 11 and 22
        int16_t h, v;
    } cases[] = {
        {"3,-4", 3, -4, 3, -4},
        {"5,", 5, 22, 5, 0},
        {"5", 11, 22, 0, 0},
        {"x,4", 11, 22, 0, 0},
    };
    for (const Case& c : cases) {
        int32_t first = 11, second = 22;
        NString(c.text).PointValue(&first, &second);
        EXPECT_EQ(first, c.first) << c.text;
        EXPECT_EQ(second, c.second) << c.text;
        const Point p = NString::PointValue(c.text);
        EXPECT_EQ(p.h, c.h) << c.text;
        EXPECT_EQ(p.v, c.v) << c.text;
        const qelTypes::VPoint vp = NString::VPointValue(c.text);
        EXPECT_EQ(vp.h, c.h) << c.text;
        EXPECT_EQ(vp.v, c.v) << c.text;
    }
}

TEST(NStringValues, FilterColorTexts)
{
    const unsigned char rgb[] = {255, 0, 128};
    NString s(4);
    s.InitWithFilterColor(rgb, 3);
    EXPECT_EQ(s.Data(), "255,0,128");
    // The tag stays 4 here, unlike in the integer and fixed-notation writers, which reset it to 0.
    EXPECT_EQ(s.Encoding(), 4);
    const int16_t signedValues[] = {-5, 7};
    s.InitWithFilterColor(signedValues, 2);
    EXPECT_EQ(s.Data(), "-5,7");
    const uint16_t wide[] = {65535};
    s.InitWithFilterColor(wide, 1);
    EXPECT_EQ(s.Data(), "65535");
    const float lab[] = {50.5f, -0.1f};
    s.InitWithFilterColor(lab, 2);
    EXPECT_EQ(s.Data(), "50.5,-0.1");
    s.InitWithFilterColor(rgb, 0);
    EXPECT_TRUE(s.Empty());
}

TEST(NStringValues, FilterColorValueStaysWithinItsOutput)
{
    unsigned char bytes[4] = {9, 9, 9, 9};
    // The result is the number of values stored; elements beyond it keep their contents.
    EXPECT_EQ(NString("255,0,128").FilterColorValue(bytes, 4), 3);
    EXPECT_EQ(bytes[0], 255);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], 128);
    EXPECT_EQ(bytes[3], 9);

    // The third element lies outside the capacity passed below and would reveal a write past it.
    unsigned char two[3] = {9, 9, 9};
    EXPECT_EQ(NString("1,2,3,4").FilterColorValue(two, 2), 2);
    EXPECT_EQ(two[2], 9);

    // 257 is 0x101, so the byte receives 1.
    EXPECT_EQ(NString("257").FilterColorValue(bytes, 4), 1); // low bits kept
    EXPECT_EQ(bytes[0], 1);

    int16_t shorts[2];
    EXPECT_EQ(NString("-3,70000").FilterColorValue(shorts, 2), 2);
    EXPECT_EQ(shorts[0], -3);
    // 70000 - 65536 leaves 4464.
    EXPECT_EQ(shorts[1], static_cast<int16_t>(70000));
    uint16_t ushorts[1];
    EXPECT_EQ(NString("65535").FilterColorValue(ushorts, 1), 1);
    EXPECT_EQ(ushorts[0], 65535);

    float floats[3];
    EXPECT_EQ(NString("0.5,-1.25,3").FilterColorValue(floats, 3), 3);
    EXPECT_FLOAT_EQ(floats[1], -1.25f);

    // Set again because the first call stored 0 here. The empty item throws after the 1 before it
    // has been stored, and this element must still hold 9.
    bytes[1] = 9;
    EXPECT_THROW(NString("1,,3").FilterColorValue(bytes, 4), Poco::SyntaxException);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 9);
    // Empty text throws instead of returning a count of 0, although writing zero values produces
    // empty text.
    EXPECT_THROW(NString("").FilterColorValue(bytes, 4), Poco::SyntaxException);
}

TEST(NStringValues, FilterIntValues)
{
    EXPECT_EQ(NString("1,-2,300").FilterIntValues(), (std::vector<int32_t>{1, -2, 300}));
    EXPECT_EQ(NString("7").FilterIntValues(), (std::vector<int32_t>{7}));
    // An item that is not an integer throws; it is neither cut nor read as 0.
    EXPECT_THROW(NString("1,2.5").FilterIntValues(), Poco::SyntaxException);
}

TEST(NStringValues, FormatArgumentList)
{
    EXPECT_EQ(NString::StringWithFormat(nullptr), "");
    EXPECT_EQ(NString::StringWithFormat("%s", ""), "");
    // 2.25 lies exactly between two results and printf rounds it to the even 2.2, then pads with
    // zeros to five characters.
    EXPECT_EQ(NString::StringWithFormat("%05.1f|%x", 2.25, 255u), "002.2|ff");
}

TEST(NStringValues, Base64)
{
    NString s(std::string("abc"), 4);
    s.Base64Encode();
    EXPECT_EQ(s.Data(), "YWJj");
    EXPECT_EQ(s.Encoding(), 4);
    s.Base64Decode();
    EXPECT_EQ(s.Data(), "abc");

    const std::string longText(200, '\xFF');
    NString encoded;
    encoded.Base64Encode(reinterpret_cast<const unsigned char*>(longText.data()), longText.size());
    EXPECT_EQ(encoded.Data().find_first_of("\r\n"), std::string::npos);
    // 200 bytes make 67 groups of three, the last one padded, and 67 * 4 = 268 characters, with no
    // room for line breaks.
    EXPECT_EQ(encoded.Length(), 268u);
    encoded.Base64Decode();
    EXPECT_EQ(encoded.Data(), longText);

    size_t count = 99;
    // With a null buffer the call just reports the decoded size. The 99 shows that the count is
    // overwritten, and the second call passes it on as the buffer's size.
    NString("YWJj").Base64Decode(nullptr, count);
    EXPECT_EQ(count, 3u);
    unsigned char out[3];
    NString("YWJj").Base64Decode(out, count);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 3), "abc");

    NString bad("YW*j");
    // A character outside the alphabet throws before the string is changed.
    EXPECT_THROW(bad.Base64Decode(), Poco::DataFormatException);
    EXPECT_EQ(bad.Data(), "YW*j");
}

} // namespace
