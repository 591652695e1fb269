#include "ADMTestSupport.h"
#include "qelADMUtils.h"

#include <gtest/gtest.h>

using qeltest::terminated;

TEST(ADMUtilsGeometry, RectanglesMapToToolkitRectanglesAndBack)
{
    const ADMRect r{10, 20, 40, 70};
    const wxRect w = qelADMUtils::ADMRectToWX(r);
    EXPECT_EQ(w, wxRect(20, 10, 50, 30));
    const ADMRect back = qelADMUtils::wxRectToADM(w);
    EXPECT_EQ(back.top, 10);
    EXPECT_EQ(back.left, 20);
    EXPECT_EQ(back.bottom, 40);
    EXPECT_EQ(back.right, 70);
    // Far corners are truncated to 16 bits.
    EXPECT_EQ(qelADMUtils::wxRectToADM(wxRect(0, 0, 40000, 1)).right, int16(40000 - 65536));
}

TEST(ADMUtilsNumbers, ValuesBecomeTextsWithPrecisionAndSeparator)
{
    struct Case {
        double value;
        int precision;
        bool keepZeros;
        const char* point;
        const char* comma;
    } cases[] = {
        {2.5, 3, false, "2.5", "2,5"},      {2.0, 3, false, "2", "2"},
        {2.0, 3, true, "2.000", "2,000"},   {12.0, 0, false, "12", "12"},
        {100.0, 0, false, "100", "100"},    {1.25, 2, false, "1.25", "1,25"},
        {-0.5, 2, false, "-0.5", "-0,5"},   {1.5, -1, false, "1.5", "1,5"},
        {1.5e20, -1, false, "1.5e+20", "1,5e+20"}, // exponent digits are no trailing zeros
        {1e20, -1, false, "1e+20", "1e+20"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qelADMUtils::ValueToString(c.value, c.precision, c.keepZeros).utf8_string(), c.point) << c.value;
    qeltest::GermanNumbers german;
    for (const Case& c : cases)
        EXPECT_EQ(qelADMUtils::ValueToString(c.value, c.precision, c.keepZeros).utf8_string(), c.comma) << c.value;
}

TEST(ADMUtilsNumbers, ValueTextsIntoBuffersKeepToTheirLength)
{
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    qelADMUtils::ValueToString(2.5f, buffer, 8, 3, true);
    EXPECT_EQ(terminated(buffer, 8), std::string("2.500\0", 6));
    std::memset(buffer, 'x', sizeof buffer);
    qelADMUtils::ValueToString(2.5f, buffer, 4, 3, true);
    EXPECT_EQ(std::string(buffer, 5), std::string("2.5\0x", 5));
    std::memset(buffer, 'x', sizeof buffer);
    qelADMUtils::ValueToString(2.5f, buffer, 0, 3, true);
    EXPECT_EQ(buffer[0], 'x');
}

TEST(ADMUtilsNumbers, TextsBecomeValues)
{
    struct Case {
        const char* text;
        bool ok;
        float value;
    } cases[] = {
        {"1,5", true, 1.5f}, {"1.5", true, 1.5f},  {"", true, 0},       {"-", true, 0},
        {"abc", false, 0},   {"1.5x", false, 0},   {"-12", true, -12}, {"1e3", true, 1000},
    };
    for (const Case& c : cases) {
        float v = 99;
        EXPECT_EQ(qelADMUtils::StringToValue(c.text, &v), c.ok) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
}

TEST(ADMUtilsText, MarkedTextsDecodeWithinTheirOwnBytes)
{
    struct Case {
        const char* bytes;
        const char* utf8;
    } cases[] = {
        {"\xEF\xBB\xBF" "Caf\xC3\xA9", "Caf\xC3\xA9"},
        {"Caf\x8E", "Caf\xC3\xA9"},                           // Mac Roman
        {"Caf\x8E \xDB", "Caf\xC3\xA9 \xE2\x82\xAC"},        // no Latin-1 form for the euro: kept
        {"\xD0\xD1\xD2\xD3", "\xE2\x80\x93\xE2\x80\x94\xE2\x80\x9C\xE2\x80\x9D"}, // dashes and quotes
        {"A", "A"},
        {"", ""},
        {"\xFF\xFE\xAC\x20", "\xE2\x82\xAC"},                  // UTF-16 little-endian
        {"\xFE\xFF\x20\xAC", "\xE2\x82\xAC"},                  // UTF-16 big-endian
        {"\xFF\xFE\xAC\x20\x41", "\xE2\x82\xAC"},              // an incomplete last unit is dropped
        {"\xFF\xFE\x41", ""},                                  // no whole unit: nothing read beyond
        {"+/v8-abc", "abc"},
        {"\xEF\xBB\xBF\xC3", ""},                              // bad UTF-8 decodes to nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(qelADMUtils::ADMStringToWX(c.bytes).utf8_string(), c.utf8) << c.bytes;
    EXPECT_EQ(qelADMUtils::ADMStringToWX(nullptr), wxString());
}

TEST(ADMUtilsText, MacRomanOutCopiesAtMostLengthMinusOneAndTerminates)
{
    const wxString cafe = wxString::FromUTF8("Caf\xC3\xA9");
    struct Case {
        wxString text;
        int length;
        std::string bytes; // the buffer's first length bytes
    } cases[] = {
        {cafe, 6, std::string("Caf\x8E\0", 5)},
        {cafe, 5, std::string("Caf\x8E\0", 5)},
        {cafe, 4, std::string("Caf\0", 4)},
        {cafe, 1, std::string("\0", 1)},
        {wxString::FromUTF8("\xC4\x80"), 4, std::string("\0", 1)}, // no Mac Roman form
    };
    for (const Case& c : cases) {
        char buffer[8];
        std::memset(buffer, 'x', sizeof buffer);
        qelADMUtils::WXStringToADM(c.text, buffer, c.length);
        EXPECT_EQ(std::string(buffer, c.bytes.size()), c.bytes) << c.length;
        EXPECT_EQ(buffer[c.length], 'x') << "wrote past the buffer of " << c.length;
    }
    char untouched = 'x';
    qelADMUtils::WXStringToADM(cafe, &untouched, 0);
    EXPECT_EQ(untouched, 'x');
}

TEST(ADMUtilsText, HandedOutTextsCarryTheMarkOrAreEmpty)
{
    struct Case {
        const char* text;
        int length;
        std::string bytes;
    } cases[] = {
        {"abc", 7, std::string("\xEF\xBB\xBF" "abc\0", 7)},
        {"abc", 6, std::string("\0", 1)},
        {"", 4, std::string("\xEF\xBB\xBF\0", 4)},
        {"", 3, std::string("\0", 1)},
        {"Caf\xC3\xA9", 9, std::string("\xEF\xBB\xBF" "Caf\xC3\xA9\0", 9)},
    };
    for (const Case& c : cases) {
        char buffer[16];
        std::memset(buffer, 'x', sizeof buffer);
        qelADMUtils::WXStringToUTF8(wxString::FromUTF8(c.text), buffer, c.length);
        EXPECT_EQ(std::string(buffer, c.bytes.size()), c.bytes) << c.text << " " << c.length;
        EXPECT_EQ(buffer[c.length], 'x');
    }
    // A handed-out text reads back as itself.
    char buffer[16];
    qelADMUtils::WXStringToUTF8(wxString::FromUTF8("Caf\xC3\xA9"), buffer, sizeof buffer);
    EXPECT_EQ(qelADMUtils::ADMStringToWX(buffer).utf8_string(), "Caf\xC3\xA9");
}

TEST(ADMUtilsWindows, NoWindowIsNoCustomControlAndTheHostWindowIsUnknown)
{
    EXPECT_FALSE(qelADMUtils::IsCustomCtrl(nullptr));
    EXPECT_EQ(qelADMUtils::GetPhotoshopWindow(), nullptr);
    EXPECT_EQ(qelADMUtils::GetPhotoshopWindowHandle(), 0);
}
