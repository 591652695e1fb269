#include "NString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

TEST(NStringValues, IntegersWrittenSetTheTagToZero)
{
    NString s(4);
    s.InitWithInt(-42);
    EXPECT_EQ(s.Data(), "-42");
    EXPECT_EQ(s.Encoding(), 0);
    s.InitWithUInt64(std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(s.Data(), "18446744073709551615");
    EXPECT_EQ(NString::StringWithInt(std::numeric_limits<int32_t>::min()), "-2147483648");
}

TEST(NStringValues, IntValueReadsWholeNumbersOnly)
{
    const std::pair<const char*, int32_t> cases[] = {
        {"12", 12}, {"-7", -7}, {"1,000", 1000}, {"12.5", 0}, {"abc", 0}, {"", 0}, {"3 px", 0},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(NString(text).IntValue(), value) << text;
    EXPECT_EQ(NString::IntValue(std::string("\xEF\xBB\xBF"
                                            "5")),
              5);
}

TEST(NStringValues, DoubleValue)
{
    EXPECT_DOUBLE_EQ(NString("1.5").DoubleValue(), 1.5);
    EXPECT_DOUBLE_EQ(NString("-1,234.25").DoubleValue(), -1234.25);
    EXPECT_DOUBLE_EQ(NString("1.5 mm").DoubleValue(), 0.0);
    EXPECT_DOUBLE_EQ(NString("").DoubleValue(), 0.0);
}

TEST(NStringValues, ShortestDoubleReadsBack)
{
    const double values[] = {0.1, 1.0 / 3.0, 300.0, -2.5e-7, 1e20};
    for (double v : values) {
        NString s;
        s.InitWithDoubleFP(v);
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
    const std::string longText(1000, 'q');
    EXPECT_EQ(NString::StringWithFormat("%s", longText.c_str()), longText);
    EXPECT_EQ(NString::StringWithFormat("\xEF\xBB\xBF%s", "a"), "\xEF\xBB\xBF"
                                                                "a");
    EXPECT_EQ(s.Format("\xEF\xBB\xBF%s", "a").Encoding(), 4);
}

} // namespace
