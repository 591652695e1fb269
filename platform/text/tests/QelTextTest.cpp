#include "QelText.h"

#include <gtest/gtest.h>

using qeltext::Encoding;
using qeltext::NormalizationForm;

namespace {

struct RoundTrip {
    const char* name;
    Encoding encoding;
    std::string bytes;
    std::u32string text;
};

void PrintTo(const RoundTrip& c, std::ostream* os)
{
    *os << c.name;
}

class QelTextRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(QelTextRoundTrip, DecodesAndEncodesBack)
{
    const RoundTrip& c = GetParam();
    auto text = qeltext::decode(c.bytes, c.encoding);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, c.text);
    auto bytes = qeltext::encode(c.text, c.encoding);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, QelTextRoundTrip,
    testing::Values(
        RoundTrip{"MacRomanAccentAndEuro", Encoding::MacRoman, "\x8E\xDB\xF0", U"\u00E9\u20AC\uF8FF"},
        RoundTrip{"ASCII", Encoding::ASCII, std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
        RoundTrip{"Windows1252", Encoding::WindowsLatin1, "\x80\x9F\xE9", U"\u20AC\u0178\u00E9"},
        RoundTrip{"ISOLatin1", Encoding::ISOLatin1, "\x80\xE9", U"\u0080\u00E9"},
        RoundTrip{"UTF8", Encoding::UTF8, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", U"\u00E9\u20AC\U0001F600"},
        RoundTrip{"UTF16Surrogates", Encoding::UTF16LE, std::string("a\0\x3D\xD8\x00\xDE", 6),
                  U"a\U0001F600"},
        RoundTrip{"UTF32", Encoding::UTF32LE, std::string("\xAC\x20\0\0", 4), U"\u20AC"},
        RoundTrip{"Empty", Encoding::UTF8, "", U""}),
    [](const testing::TestParamInfo<RoundTrip>& info) { return std::string(info.param.name); });

TEST(QelText, InvalidBytesFailTheDecoding)
{
    const std::pair<std::string, Encoding> invalid[] = {
        {"\x80", Encoding::ASCII},
        {"\x81", Encoding::WindowsLatin1},
        {"\xC3", Encoding::UTF8},                        // cut short
        {"\xC0\xAF", Encoding::UTF8},                    // overlong
        {"\xED\xA0\x80", Encoding::UTF8},                // surrogate
        {"\xF4\x90\x80\x80", Encoding::UTF8},            // above U+10FFFF
        {std::string("\x00\xDC", 2), Encoding::UTF16LE}, // lone low surrogate
        {std::string("\x3D\xD8", 2), Encoding::UTF16LE}, // high surrogate at the end
        {"abc", Encoding::UTF16LE},                      // odd byte count
        {std::string("\x00\xD8\0\0", 4), Encoding::UTF32LE},
        {std::string("\0\0\x11\0", 4), Encoding::UTF32LE},
    };
    for (const auto& [bytes, encoding] : invalid)
        EXPECT_FALSE(qeltext::decode(bytes, encoding).has_value()) << testing::PrintToString(bytes);
}

TEST(QelText, CharactersWithoutFormFailTheEncoding)
{
    EXPECT_FALSE(qeltext::encode(U"\u00E9", Encoding::ASCII).has_value());
    EXPECT_FALSE(qeltext::encode(U"\u0160", Encoding::MacRoman).has_value());
    EXPECT_FALSE(qeltext::encode(U"\u20AC", Encoding::ISOLatin1).has_value());
    EXPECT_FALSE(qeltext::encode(U"\u0081", Encoding::WindowsLatin1).has_value());
    EXPECT_FALSE(qeltext::encode(std::u32string(1, char32_t(0xD800)), Encoding::UTF8).has_value());
}

TEST(QelText, NormalisesInEveryForm)
{
    const std::u32string composed = U"\u00E9\uFB01";    // é, ﬁ ligature
    const std::u32string decomposed = U"e\u0301\uFB01"; // canonical forms keep the ligature
    EXPECT_EQ(qeltext::normalize(composed, NormalizationForm::D), decomposed);
    EXPECT_EQ(qeltext::normalize(decomposed, NormalizationForm::C), composed);
    EXPECT_EQ(qeltext::normalize(composed, NormalizationForm::KD), U"e\u0301fi");
    EXPECT_EQ(qeltext::normalize(decomposed, NormalizationForm::KC), U"\u00E9fi");
}

} // namespace
