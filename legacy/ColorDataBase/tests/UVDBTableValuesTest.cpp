/*
 * Writes values into fields by type code, reads them back and compares the bytes, the limits kept
 * on the caller's buffer and the contents of blank records. Values cross as raw memory: numbers in
 * their own width, text with a UTF-8 mark, ink levels with a length byte, dates and times packed
 * into 32 bits. Where fields are made from an array, they are added in its order to an empty
 * table, so entry i is field i + 1. Some tests read the record while it is being edited; others
 * store it with UpdateRecord and select it again first. The last round trip reads the file in a
 * child process.
 */
#include "LibraryTestSupport.h"
#include "qelTypes.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <vector>

using librarytest::LibraryTest;

namespace {

class TableValues : public LibraryTest {};

// The explicit size keeps zero bytes, at which a plain C string would end.
std::string bytesOf(const void* data, size_t size)
{
    return std::string(static_cast<const char*>(data), size);
}

TEST_F(TableValues, NumbersRoundTripInTheirWidths)
{
    struct Case {
        unsigned char code;
        std::string written;
        std::string read;
    };
    const int32_t negative = -123456;
    const uint32_t large = 0xFEDCBA98u;
    const float f = 0.1f;
    const double d = -1e300;
    // On a little-endian machine the 16-bit rows are the extremes: 00 80 is -32768 and FF FF is
    // 65535. The unsigned 32-bit value has its top bit set, so a detour through a signed type
    // could show.
    const Case cases[] = {
        {2, std::string(1, '\x07'), std::string(1, '\x01')}, // any non-zero byte is true, read as 1
        {3, std::string(1, '\xFE'), std::string(1, '\xFE')},
        {4, std::string("\x00\x80", 2), std::string("\x00\x80", 2)},
        {5, std::string("\xFF\xFF", 2), std::string("\xFF\xFF", 2)},
        {8, bytesOf(&negative, 4), bytesOf(&negative, 4)},
        {9, bytesOf(&large, 4), bytesOf(&large, 4)},
        {12, bytesOf(&f, 4), bytesOf(&f, 4)},
        {13, bytesOf(&d, 8), bytesOf(&d, 8)},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(UVDBTable_v3::AddField(table, ("F" + std::to_string(c.code)).c_str(), c.code, 0, 0));
    addBlankRecord();
    // The size is given as 0 because a number's width follows from its field.
    for (size_t i = 0; i < std::size(cases); ++i)
        ASSERT_TRUE(
            UVDBTable_v3::SetFieldValue(table, int(i) + 1, fbl::forUpdate, cases[i].written.data(), 0));
    table->UpdateRecord(0);
    db->Close();
    db = UVDBDataBase_v3::Open(path().c_str());
    // The library is opened again so that the values come from the file. The old table belonged to
    // the closed database and has to be fetched anew.
    table = UVDBDataBase_v3::GetColorTable(db);
    ASSERT_TRUE(table->put_RecID(1));
    for (size_t i = 0; i < std::size(cases); ++i) {
        char buffer[16];
        // The filler makes an overrun visible: the byte after the value must still be 0x55.
        std::memset(buffer, 0x55, sizeof buffer);
        ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, int(i) + 1, buffer, sizeof buffer))
            << int(cases[i].code);
        EXPECT_EQ(std::string(buffer, cases[i].read.size()), cases[i].read) << int(cases[i].code);
        EXPECT_EQ(buffer[cases[i].read.size()], 0x55) << "wrote past its width";
        // A buffer too small for the number is refused, not overrun.
        EXPECT_FALSE(UVDBTable_v3::GetFieldValue(table, int(i) + 1, buffer, int(cases[i].read.size()) - 1))
            << int(cases[i].code);
    }
}

TEST_F(TableValues, DatesAndTimesArePackedAndStoredInTheirTextForms)
{
    ASSERT_TRUE(UVDBTable_v3::AddField(table, "Date", 16, 0, 0));
    ASSERT_TRUE(UVDBTable_v3::AddField(table, "Time", 17, 0, 0));
    addBlankRecord();
    // A date is year * 512 + month * 32 + day: 2021 * 512 = 1034752, plus 96, plus 7.
    const uint32_t date = 1034855;              // 2021/3/7
    // The hour is shifted left by 27 bits, the minute by 21 and the second by 15. 13, 45 and 30
    // give 1744830464 + 94371840 + 983040 = 1840185344, and the 15 bits below carry nothing.
    const uint32_t time = 1840185344u | 0x1234; // 13:45:30; low bits ignored
    ASSERT_TRUE(
        UVDBTable_v3::SetFieldValue(table, 1, fbl::forUpdate, reinterpret_cast<const char*>(&date), 0));
    ASSERT_TRUE(
        UVDBTable_v3::SetFieldValue(table, 2, fbl::forUpdate, reinterpret_cast<const char*>(&time), 0));
    table->UpdateRecord(0);
    ASSERT_TRUE(table->put_RecID(1));
    EXPECT_EQ(table->get_Field(1)->get_Value()->get_String().utf8(), "2021/3/7");
    EXPECT_EQ(table->get_Field(2)->get_Value()->get_String().utf8(), "13:45:30");
    uint32_t read = 0;
    ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, 1, reinterpret_cast<char*>(&read), 4));
    EXPECT_EQ(read, 0xFCA67u);
    ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, 2, reinterpret_cast<char*>(&read), 4));
    // The extra 0x1234 is gone: the time is rebuilt from hour, minute and second.
    EXPECT_EQ(read, 0x6DAF0000u);
    EXPECT_EQ(read & 0x7FFF, 0u);
    // A month the database cannot hold is refused.
    const uint32_t badMonth = 2021u * 512 + 14 * 32 + 1;
    // The month has four bits, so 14 can be packed, but it is not a month. The write must report
    // failure.
    EXPECT_FALSE(
        UVDBTable_v3::SetFieldValue(table, 1, fbl::forUpdate, reinterpret_cast<const char*>(&badMonth), 0));
}

TEST_F(TableValues, DateAndTimeTexts)
{
    char text[16];
    // The text has 8 characters and needs 9 bytes with its terminator. One byte less gives the
    // error -108.
    EXPECT_EQ(UVDBTable_v3::DateNumToString(2021, 3, 7, text, 8), -108);
    EXPECT_EQ(UVDBTable_v3::DateNumToString(2021, 3, 7, text, 9), 0);
    EXPECT_STREQ(text, "2021/3/7");
    EXPECT_EQ(UVDBTable_v3::TimeNumToString(13, 45, 30, text, 9), 0);
    EXPECT_STREQ(text, "13:45:30");
    EXPECT_EQ(UVDBTable_v3::TimeNumToString(13, 45, 30, text, 8), -108);
    int year = -1;
    unsigned short month = 99, day = 99;
    // A leading minus belongs to the year and is not taken for a separator.
    EXPECT_EQ(UVDBTable_v3::DateStringToNum("-44/3/15", &year, &month, &day), 0);
    EXPECT_EQ(year, -44);
    EXPECT_EQ(month, 3);
    EXPECT_EQ(day, 15);
    UVDBTable_v3::DateStringToNum("1999", &year, &month, &day); // no separator: the missing parts are 0
    EXPECT_EQ(year, 1999);
    EXPECT_EQ(month, 0);
    EXPECT_EQ(day, 0);
    unsigned short h, m, s;
    // A part that is not a number counts as 0, and reading goes on with the next part.
    UVDBTable_v3::TimeStringToNum("7:x:9", &h, &m, &s);
    EXPECT_EQ(h, 7);
    EXPECT_EQ(m, 0);
    EXPECT_EQ(s, 9);
}

TEST_F(TableValues, TextCarriesTheMarkAndIsNormalisedAndBounded)
{
    ASSERT_TRUE(UVDBTable_v3::AddField(table, "Name", 19, 0, 63));
    addBlankRecord();
    // Literals are split after the mark because a hex escape runs on through following hex digits:
    // \xBF followed by the C of "Caf" would be read as one escape. The last case shows that an
    // empty text comes back without a mark.
    struct Case {
        std::string written;
        std::string read;
    } cases[] = {
        {"Red", "\xEF\xBB\xBF"
                "Red"},
        {"Caf\x8E", "\xEF\xBB\xBF"
                    "Caf\xC3\xA9"}, // Mac Roman without a mark
        {"\xEF\xBB\xBF"
         "Cafe\xCC\x81",
         "\xEF\xBB\xBF"
         "Caf\xC3\xA9"}, // UTF-8, composed by NFKC
        {"\xEF\xBB\xBF\xEF\xAC\x81ne", "\xEF\xBB\xBF"
                                       "fine"}, // the ligature decomposed
        {"", ""},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(UVDBTable_v3::SetFieldValue(table, 1, fbl::forUpdate, c.written.c_str(), 0));
        char buffer[64];
        ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, 1, buffer, sizeof buffer));
        EXPECT_EQ(std::string(buffer), c.read);
    }
    // A 63-character name read into a 64-byte slot: cut, terminated, never past it.
    const std::string name63(63, 'n');
    ASSERT_TRUE(UVDBTable_v3::SetFieldValue(table, 1, fbl::forUpdate, name63.c_str(), 0));
    // Eight spare bytes follow the 64 that the call is told about; they must keep their filler.
    char slot[64 + 8];
    std::memset(slot, 0x55, sizeof slot);
    ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, 1, slot, 64));
    // 64 bytes less three for the mark and one for the terminator leave room for 60 of the 63
    // letters.
    EXPECT_EQ(std::string(slot), "\xEF\xBB\xBF" + std::string(60, 'n'));
    for (size_t i = 64; i < sizeof slot; ++i)
        EXPECT_EQ(slot[i], 0x55);
    // Cut at a character boundary: no half of a two-byte character.
    ASSERT_TRUE(UVDBTable_v3::SetFieldValue(table, 1, fbl::forUpdate, std::string(20, '\x8A').c_str(),
                                            0)); // a umlaut
    char small[9];                               // room for the mark, five bytes and the NUL
    ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, 1, small, sizeof small));
    // Each letter takes two bytes in UTF-8. Five free bytes hold two of them, and the fifth byte
    // stays unused because half a letter would be invalid UTF-8.
    EXPECT_EQ(std::string(small), "\xEF\xBB\xBF\xC3\xA4\xC3\xA4");
    // Over the field's maximum length the text is cut when written.
    ASSERT_TRUE(UVDBTable_v3::SetFieldValue(table, 1, fbl::forUpdate, std::string(80, 'x').c_str(), 0));
    // The buffer is larger than the whole text, so the loss of 17 letters must have happened on
    // writing. The maximum of 63 does not count the mark.
    char wide[128];
    ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, 1, wide, sizeof wide));
    EXPECT_EQ(std::string(wide), "\xEF\xBB\xBF" + std::string(63, 'x'));
}

TEST_F(TableValues, BinaryObjectsAndInkLevelsAreBoundedByTheCallersSize)
{
    ASSERT_TRUE(UVDBTable_v3::AddField(table, "Data", 23, 0, 0));
    ASSERT_TRUE(UVDBTable_v3::AddField(table, "InkLevels", 92, 0, 0));
    EXPECT_EQ(table->get_Field(2)->get_Name().utf8(), "InkLevels|InkL ");
    addBlankRecord();
    const std::string data("\x00\x01\x02\x03\x04\x05\x06\x07", 8);
    ASSERT_TRUE(UVDBTable_v3::SetFieldValue(table, 1, fbl::forUpdate, data.data(), 8));
    // For this kind the size is that of the current value, so it changes with the record; an empty
    // field gives 0.
    EXPECT_EQ(UVDBTable_v3::GetFieldSize(table, 1), 8);
    char four[4 + 4];
    std::memset(four, 0x55, sizeof four);
    // A short buffer gets the first bytes and the call succeeds, while numbers refuse a buffer
    // that is too small. Callers should ask for the size first if they need the whole object.
    ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, 1, four, 4));
    EXPECT_EQ(std::string(four, 4), data.substr(0, 4));
    EXPECT_EQ(four[4], 0x55);

    // Ink levels: a length-prefixed Mac OS Roman string of at most 255 bytes.
    std::string levels = pascal("Cyan \x8E");
    ASSERT_TRUE(UVDBTable_v3::SetFieldValue(table, 2, fbl::forUpdate, levels.data(), 0));
    // The length byte is not stored: the database holds the text in its own encoding, and the
    // length-prefixed form is built again on reading.
    EXPECT_EQ(table->get_Field(2)->get_Value()->get_String().utf8(), "Cyan é");
    char out[256];
    ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, 2, out, sizeof out));
    EXPECT_EQ(std::string(out, 1 + static_cast<unsigned char>(out[0])), levels);
    char tight[4];
    ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, 2, tight, sizeof tight));
    // The length byte is lowered to 3 along with the cut, so the result is still a valid
    // length-prefixed string.
    EXPECT_EQ(std::string(tight, 4), pascal("Cya"));
}

TEST_F(TableValues, ColoursAreHeldInTheirDatabaseForms)
{
    ASSERT_EQ(UVDBTable_v3::AddField(table, "C8", 100, 0, 0), 1);
    ASSERT_EQ(UVDBTable_v3::AddField(table, "C16", 116, 0, 0), 2);
    ASSERT_EQ(UVDBTable_v3::AddField(table, "C32", 131, 0, 0), 3);
    addBlankRecord();
    const unsigned char c8[4] = {0x11, 0x22, 0x33, 0x44};
    const uint16_t c16[4] = {0x0102, 0xA0B0, 0xFFFF, 0x0000};
    const float c32[4] = {54.5f, -128.0f, 127.0f, 0.0f};
    ASSERT_TRUE(UVDBTable_v3::SetFieldValue(table, 1, fbl::forUpdate, reinterpret_cast<const char*>(c8), 0));
    ASSERT_TRUE(UVDBTable_v3::SetFieldValue(table, 2, fbl::forUpdate, reinterpret_cast<const char*>(c16), 0));
    ASSERT_TRUE(UVDBTable_v3::SetFieldValue(table, 3, fbl::forUpdate, reinterpret_cast<const char*>(c32), 0));
    table->UpdateRecord(0);
    ASSERT_TRUE(table->put_RecID(1));
    // The first channel goes into the highest byte, so the number reads in the order of the
    // channels.
    EXPECT_EQ(table->get_Field(1)->get_Value()->get_ULong(), 0x11223344u);
    // The eight bytes are taken in memory order, highest first. On a little-endian machine 0x0102
    // lies in memory as 02 01, so the number begins with 0201. Reading has to undo exactly this
    // order.
    EXPECT_EQ(table->get_Field(2)->get_Value()->get_ULLong(), 0x0201B0A0FFFF0000ull);
    unsigned char r8[4];
    uint16_t r16[4];
    float r32[4];
    ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, 1, reinterpret_cast<char*>(r8), 4));
    ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, 2, reinterpret_cast<char*>(r16), 8));
    ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, 3, reinterpret_cast<char*>(r32), 16));
    EXPECT_EQ(0, std::memcmp(r8, c8, 4));
    EXPECT_EQ(0, std::memcmp(r16, c16, 8));
    EXPECT_EQ(0, std::memcmp(r32, c32, 16));
    // A colour has to fit completely: one byte short of 16 is refused and not cut.
    EXPECT_FALSE(UVDBTable_v3::GetFieldValue(table, 3, reinterpret_cast<char*>(r32), 15));
}

TEST_F(TableValues, GradientRecordsAreBoundedByTheCallersSize)
{
    ASSERT_EQ(UVDBTable_v3::AddField(table, "G8", 107, 0, 0), 1);
    ASSERT_EQ(UVDBTable_v3::AddField(table, "G16", 121, 0, 0), 2);
    addBlankRecord();
    std::vector<char> record(2528, '\x5A');
    ASSERT_TRUE(UVDBTable_v3::SetFieldValue(table, 2, fbl::forUpdate, record.data(), 0));
    std::vector<char> out(2528);
    // The 16-bit gradient is a fixed-size value and is refused when it does not fit, whereas the
    // 8-bit one, a binary object, is cut to the buffer further down.
    EXPECT_FALSE(UVDBTable_v3::GetFieldValue(table, 2, out.data(), 2527));
    ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, 2, out.data(), 2528));
    EXPECT_EQ(out, record);
    std::vector<char> small(100, '\0');
    ASSERT_TRUE(
        UVDBTable_v3::GetFieldValue(table, 1, small.data(), 100)); // the 8-bit object: its first bytes
}

TEST_F(TableValues, UnsupportedKindsAreLeftUntouched)
{
    // Both fields are made directly through the database, because AddField has no code for these
    // kinds.
    fbl::CreateNumericField(table.get(), "Wide", fbl::kTypeLLong);
    fbl::CreateNumericField(table.get(), "Stamp", fbl::kTypeDateTime);
    addBlankRecord();
    table->get_Field(1)->get_Value(fbl::forUpdate)->put_LLong(-5);
    table->get_Field(2)->get_Value(fbl::forUpdate)->put_String(fbl::String("2020/1/2 3:4:5"));
    const int64_t value = 77;
    char buffer[8];
    std::memcpy(buffer, &value, 8);
    for (int index : {1, 2}) {
        EXPECT_EQ(UVDBTable_v3::SetFieldValue(table, index, fbl::forUpdate, buffer, 8), 0);
        // The nines show that a refused read leaves the caller's buffer alone; the result must be
        // checked before the buffer is used.
        char out[8] = {9, 9, 9, 9, 9, 9, 9, 9};
        EXPECT_EQ(UVDBTable_v3::GetFieldValue(table, index, out, 8), 0);
        EXPECT_EQ(std::string(out, 8), std::string(8, '\x09'));
    }
    EXPECT_EQ(table->get_Field(1)->get_Value()->get_LLong(), -5);
    EXPECT_EQ(table->get_Field(2)->get_Value()->get_String().utf8(), "2020/1/2 3:4:5");
    // Here the code is passed by the caller. One without support is refused whatever the field
    // itself is.
    for (unsigned char code : {6, 7, 10, 11, 14, 15, 18, 20, 21, 22, 99, 142})
        EXPECT_EQ(UVDBTable_v3::SetFieldValue(table, 1, fbl::forUpdate, code, buffer, 8), 0) << int(code);
    EXPECT_EQ(UVDBTable_v3::GetFieldValue(table, 99, buffer, 8), 0);
}

TEST_F(TableValues, TheBlankTable)
{
    struct Case {
        unsigned char code;
        std::vector<unsigned char> bytes;
    };
    // The copy takes exactly 8 bytes, so the list must have four values; a shorter one would be
    // read past its end.
    auto u16 = [](std::initializer_list<uint16_t> v) {
        std::vector<unsigned char> out(8);
        std::memcpy(out.data(), std::vector<uint16_t>(v).data(), 8);
        return out;
    };
    // In the same way, 16 bytes are copied here and four floats are required.
    auto f32 = [](std::initializer_list<float> v) {
        std::vector<unsigned char> out(16);
        std::memcpy(out.data(), std::vector<float>(v).data(), 16);
        return out;
    };
    // The blanks are set code by code and cannot be derived from each other by scaling. Codes 102,
    // 116 and 130 share one space at three depths, yet hold 255, 0 and 1.
    const Case cases[] = {
        {100, {255, 255, 255, 0}},
        {101, {0, 0, 255, 0}},
        {102, {255, 255, 255, 255}},
        {103, {255, 128, 128, 0}},
        {104, {255, 0, 0, 0}},
        {105, {0, 0, 255, 0}},
        {106, {0, 0, 0, 0}},
        {114, u16({65535, 65535, 65535, 0})},
        {116, u16({0, 0, 0, 0})},
        {117, u16({32767, 16320, 16320, 0})},
        {120, u16({65535, 65535, 65535, 0})},
        {128, f32({1, 1, 1, 0})},
        {131, f32({100, 0, 0, 0})},
        {130, f32({1, 1, 1, 1})},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(UVDBTable_v3::AddField(table, ("C" + std::to_string(c.code)).c_str(), c.code, 0, 0));
    const int number = UVDBTable_v3::AddField(table, "Number", 9, 0, 0);
    const int gradient = UVDBTable_v3::AddField(table, "Gradient", 107, 0, 0);
    const int gradient32 = UVDBTable_v3::AddField(table, "G32", 135, 0, 0);
    table->SetBlank();
    // A value is put into the record first, so that the 0 read later proves that SetBlank resets
    // ordinary fields as well as the colours.
    table->get_Field(number)->get_Value(fbl::forAdd)->put_ULong(5);
    UVDBTable_v3::SetBlank(table);
    table->AddRecord();
    ASSERT_TRUE(table->put_RecID(1));
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::vector<unsigned char> out(cases[i].bytes.size());
        ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, int(i) + 1, reinterpret_cast<char*>(out.data()),
                                                int(out.size())));
        EXPECT_EQ(out, cases[i].bytes) << int(cases[i].code);
    }
    // Starting from 1 makes sure that the 0 below was really read.
    uint32_t n = 1;
    ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, number, reinterpret_cast<char*>(&n), 4));
    EXPECT_EQ(n, 0u); // the database's blank
    auto record = std::make_unique<qelTypes::TGradientType8>();
    // The size is asserted before 1504 bytes are read into the structure.
    ASSERT_EQ(UVDBTable_v3::GetFieldSize(table, gradient), 1504);
    ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, gradient, reinterpret_cast<char*>(record.get()), 1504));
    // A gradient's blank is checked at the first, a middle and the last of these steps, and in the
    // first three channels only.
    for (int step : {0, 128, 255})
        EXPECT_EQ(std::vector<int>(record->colors[step], record->colors[step] + 3),
                  (std::vector<int>{255, 255, 255}))
            << step;
    auto record32 = std::make_unique<qelTypes::TGradientType32>();
    ASSERT_TRUE(
        UVDBTable_v3::GetFieldValue(table, gradient32, reinterpret_cast<char*>(record32.get()), 4576));
    EXPECT_FLOAT_EQ(record32->colors[10][0], 1.0f);
}

} // namespace

namespace {

// Written buffers and what reading them back gives, for one field of each code.
struct CodeValue {
    // Codes are kept beside the values because they name the field and appear in failure messages.
    unsigned char code;
    std::string written;
    std::string read;
};

// The codes from 100 on are one from each of the six groups, so colours and gradients are covered
// at all three depths.
std::vector<CodeValue> everyCode()
{
    auto bytes = [](auto value) { return std::string(reinterpret_cast<const char*>(&value), sizeof value); };
    // Adding 7 at each step passes through all 256 byte values before repeating; seed 1 begins 1,
    // 8, 15. The different seeds make a mix-up between fields show.
    auto pattern = [](size_t n, int seed) {
        std::string s(n, '\0');
        for (size_t i = 0; i < n; ++i)
            s[i] = static_cast<char>((i * 7 + seed) & 0xFF);
        return s;
    };
    const std::string levels = std::string(1, '\x05') + "C 40\x8E";
    // Written and read differ only in the text row, which comes back with the mark, five bytes of
    // UTF-8 and the terminator, 9 bytes in all. Spelling out the terminator gives the reading
    // buffer room for it.
    return {
        {2, "\x01", "\x01"},
        {3, "\xC8", "\xC8"},
        {4, bytes(int16_t(-300)), bytes(int16_t(-300))},
        {5, bytes(uint16_t(60000)), bytes(uint16_t(60000))},
        {8, bytes(int32_t(-7)), bytes(int32_t(-7))},
        {9, bytes(uint32_t(0xDEADBEEF)), bytes(uint32_t(0xDEADBEEF))},
        {12, bytes(1.25f), bytes(1.25f)},
        {13, bytes(2.5e-300), bytes(2.5e-300)},
        {16, bytes(uint32_t(1034855)), bytes(uint32_t(1034855))},
        {17, bytes(uint32_t(1840185344u)), bytes(uint32_t(1840185344u))},
        {19,
         "Bl\x8A"
         "u",
         std::string("\xEF\xBB\xBF"
                     "Bl\xC3\xA4u") +
             '\0'},
        {23, pattern(300, 1), pattern(300, 1)},
        {92, levels, levels},
        {103, std::string("\xFF\x80\x7F\x00", 4), std::string("\xFF\x80\x7F\x00", 4)},
        {116, pattern(8, 2), pattern(8, 2)},
        {131, bytes(std::array<float, 4>{50.f, -20.f, 10.f, 0.f}),
         bytes(std::array<float, 4>{50.f, -20.f, 10.f, 0.f})},
        {107, pattern(1504, 3), pattern(1504, 3)},
        {124, pattern(2528, 4), pattern(2528, 4)},
        {138, pattern(4576, 5), pattern(4576, 5)},
    };
}

// Mismatches of the current record against the values.
int mismatches(UVDBTable_v3::TablePtr table, const std::vector<CodeValue>& values)
{
    // The caller must have selected a record. The count is returned as well as reported, because a
    // child process can hand back only a number.
    int bad = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        // The buffer is exactly as long as the expected value, and its filler keeps a read that
        // writes nothing from passing by chance.
        std::string out(values[i].read.size(), '\x55');
        const bool same = UVDBTable_v3::GetFieldValue(table, int(i) + 1, out.data(), int(out.size())) &&
                          out == values[i].read;
        EXPECT_TRUE(same) << "type code " << int(values[i].code);
        bad += !same;
    }
    return bad;
}

TEST_F(TableValues, ALibraryWrittenByOneProcessOpensInAnotherWithEveryValue)
{
    const auto values = everyCode();
    for (const CodeValue& v : values)
        ASSERT_TRUE(UVDBTable_v3::AddField(table, ("F" + std::to_string(v.code)).c_str(), v.code, 0, 0));
    addBlankRecord();
    for (size_t i = 0; i < values.size(); ++i)
        ASSERT_TRUE(UVDBTable_v3::SetFieldValue(table, int(i) + 1, fbl::forUpdate, values[i].written.data(),
                                                int(values[i].written.size())))
            << int(values[i].code);
    table->UpdateRecord(0);
    ASSERT_TRUE(table->put_RecID(1));
    ASSERT_EQ(mismatches(table, values), 0);
    // The database is closed and both references dropped before the fork, so that the child does
    // not inherit an open library and has to read the file.
    UVDBDataBase_v3::Close(db);
    table = nullptr;
    db = nullptr;

    const std::string file = path();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // 100 means that the library did not open and 101 that its table or record 1 was missing.
        // Lower numbers count mismatches; with 19 values they cannot reach 100.
        int bad = 100;
        if (auto other = UVDBDataBase_v3::Open(file.c_str())) {
            auto colours = UVDBDataBase_v3::GetColorTable(other);
            bad = colours && colours->put_RecID(1) ? mismatches(colours, values) : 101;
        }
        // The child leaves with _exit so that it does not carry on with the test runner's
        // remaining work or flush output buffers copied from the parent. Its failed expectations
        // do not count in the parent, which sees only this status.
        _exit(bad);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit status, so this has to be asserted before the status
    // is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "values that differ in the other process";
}

TEST_F(TableValues, ColourAndGradientWritesShorterThanTheirFormAreRefused)
{
    ASSERT_TRUE(UVDBTable_v3::AddPrivateFields(table));
    // The private fields come first in this table, so the returned indexes are used from here on
    // and not fixed numbers.
    const int colour = UVDBTable_v3::AddField(table, "Color", 128, 0, 0);
    const int gradient = UVDBTable_v3::AddField(table, "Gradient", 135, 0, 0);
    UVDBTable_v3::SetBlank(table);
    const std::string text = "\xEF\xBB\xBFnot a colour";
    // The mark and the text make 15 bytes, one short of the 16 that a 32-bit colour needs.
    EXPECT_FALSE(UVDBTable_v3::SetFieldValue(table, colour, fbl::forAdd, 128, text.c_str(), 15));
    EXPECT_FALSE(UVDBTable_v3::SetFieldValue(table, gradient, fbl::forAdd, 135, text.c_str(), int(text.size())));
    const float white[4] = {1, 1, 1, 0};
    // Exactly 16 bytes are accepted, which shows that the refusals above were due to the length.
    EXPECT_TRUE(UVDBTable_v3::SetFieldValue(table, colour, fbl::forAdd, 128, reinterpret_cast<const char*>(white), 16));
}

} // namespace
