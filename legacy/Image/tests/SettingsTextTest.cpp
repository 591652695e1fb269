// How the settings streams take a name from its field: once, into the text
// that saving writes and loading reads back unchanged.
#include "USettingsText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kMark = "\xEF\xBB\xBF";
const std::string kReplacement = "\xEF\xBF\xBD";

TEST(SettingsTextName, TheFieldsBytesAreMadeTheTextTheyWouldSaveAs)
{
    using namespace std::string_literals;
    const struct {
        const char* what;
        std::string field;
        std::string dataBOM;
        int32_t encoding;
    } cases[] = {
        {"plain", "Cyan", "Cyan", NString::kEncodingMacRoman},
        {"Mac Roman letters stay", "Caf\x8E", "Caf\x8E", NString::kEncodingMacRoman},
        {"cut at the first zero byte", "Ab\0cd"s, "Ab", NString::kEncodingMacRoman},
        {"nothing before the zero byte", "\0Ab"s, "", NString::kEncodingMacRoman},
        {"UTF-8", kMark + "Gr\xC3\xBCn", kMark + "Gr\xC3\xBCn", NString::kEncodingUTF8},
        {"stacked marks", kMark + kMark + kMark + "Ab", kMark + "Ab", NString::kEncodingUTF8},
        {"marks of both kinds", kMark + "\xFF\xFE" + kMark + "Ab", kMark + "Ab", NString::kEncodingUTF8},
        {"a mark alone", kMark + kMark, kMark, NString::kEncodingUTF8},
        {"zero byte after the mark", kMark + "A\0\xFF"s, kMark + "A", NString::kEncodingUTF8},
        {"a byte that is no UTF-8", kMark + "A\xE9\x62", kMark + "A" + kReplacement + "b",
         NString::kEncodingUTF8},
        {"half a character at the end", kMark + "A\xC3", kMark + "A" + kReplacement, NString::kEncodingUTF8},
        {"overlong form", kMark + "\xC0\xAF", kMark + kReplacement + kReplacement, NString::kEncodingUTF8},
        {"surrogate", kMark + "\xED\xA0\x80", kMark + kReplacement + kReplacement + kReplacement,
         NString::kEncodingUTF8},
        {"past U+10FFFF", kMark + "\xF4\x90\x80\x80",
         kMark + kReplacement + kReplacement + kReplacement + kReplacement, NString::kEncodingUTF8},
        {"four-byte character", kMark + "\xF0\x9F\x99\x82", kMark + "\xF0\x9F\x99\x82",
         NString::kEncodingUTF8},
        {"UTF-16 marks", "\xFF\xFE\xFF\xFE\x41", "\xFF\xFE\x41", NString::kEncodingUTF16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const NString name = USettingsText::Name(c.field, 63);
        EXPECT_EQ(name.DataBOM(), c.dataBOM);
        EXPECT_EQ(name.Encoding(), c.encoding);
        // Read again from what it saves as, it is the same text.
        const NString again = USettingsText::Name(name.DataBOM(), 63);
        EXPECT_EQ(again.DataBOM(), name.DataBOM());
        EXPECT_EQ(again.Data(), name.Data());
        EXPECT_EQ(again.Encoding(), name.Encoding());
    }
}

TEST(SettingsTextName, ReplacementsAreKeptWithinTheFieldAtACharacterBoundary)
{
    // 30 bytes that are no UTF-8 become 90 bytes of replacement characters;
    // 32 bytes hold the mark and 9 of them.
    const NString name = USettingsText::Name(kMark + std::string(30, '\xE9'), 32);
    std::string nine = kMark;
    for (int i = 0; i < 9; ++i)
        nine += kReplacement;
    EXPECT_EQ(name.DataBOM(), nine);
    EXPECT_EQ(USettingsText::Name(name.DataBOM(), 32).DataBOM(), nine);
}

} // namespace
