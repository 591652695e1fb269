/*
 * Swatch file bytes are built in memory, imported into the fixture's table, and the resulting
 * codes, names and stored colours are compared with hand-worked values. Export runs the other way:
 * records put in the table are saved to a file, which a separate reader parses back. The encoder
 * and that reader share no code with the importer or exporter, so an error common to both of those
 * still shows. The table and the scratch directory come from the base fixture and are shared by
 * the helpers and the tests. The last test needs no file and compares number and colour texts
 * directly.
 */
#include "CStConvertColor.h"
#include "LibraryTestSupport.h"
#include "NString.h"
#include "U8BCOvsViewDB.h"
#include "UVDBTable_v3.h"
#include "qelTypes.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using librarytest::LibraryTest;

// One colour record: a space code, four raw 16-bit components and a name. The name reaches the
// file in version 2 sections alone; signed components are stored as their 16-bit pattern, so -2000
// is held as 63536.
struct TSwatch {
    uint16_t space = 0;
    uint16_t c[4] = {};
    std::u16string name;
};

// The file's layout, written and read here from its table, not through the
// class under test.
void put16(std::string& out, uint32_t v)
{
    // High byte first, whatever the host's byte order: 0x1234 gives 12 34. Bits above the low 16
    // are dropped, so a 32-bit value has to be written in two calls, upper half first.
    out += char(v >> 8 & 0xFF);
    out += char(v & 0xFF);
}

// A version 1 record takes 10 bytes. Version 2 adds a four-byte unit count, the name's UTF-16
// units and a zero unit, so a record named "L" takes 10 + 4 + 2 + 2 = 18 bytes. The record count
// is cut to 16 bits, so a list must stay below 65536 swatches.
std::string section(uint16_t version, const std::vector<TSwatch>& swatches)
{
    std::string out;
    put16(out, version);
    put16(out, uint16_t(swatches.size()));
    for (const TSwatch& s : swatches) {
        put16(out, s.space);
        for (uint16_t c : s.c)
            put16(out, c);
        if (version == 2) {
            // The count includes the closing zero: "Red" is written as 4 units, and an empty name
            // as a count of 1 followed by the zero alone.
            put16(out, uint32_t(s.name.size() + 1) >> 16);
            put16(out, uint32_t(s.name.size() + 1) & 0xFFFF);
            for (char16_t u : s.name)
                put16(out, u);
            put16(out, 0);
        }
    }
    return out;
}

// The lists and counts may be partly filled after a failed read, so assert whole before using
// them. It is true only if both sections parse and no byte is left over.
struct TReadBack {
    uint16_t version1 = 0, count1 = 0, version2 = 0, count2 = 0;
    std::vector<TSwatch> first, second;
    bool whole = false;
};

TReadBack readSwatchFile(const std::string& bytes)
{
    TReadBack out;
    size_t at = 0;
    auto u16 = [&](uint16_t& v) {
        // The bound is tested before either byte is touched, and a failed read leaves the position
        // where it was.
        if (at + 2 > bytes.size())
            return false;
        // Without the uint8_t casts a platform with signed char would sign-extend a byte such as
        // 0xFF and spoil the other half of the value.
        v = uint16_t(uint8_t(bytes[at]) << 8 | uint8_t(bytes[at + 1]));
        at += 2;
        return true;
    };
    auto records = [&](uint16_t version, uint16_t count, std::vector<TSwatch>& list) {
        for (uint16_t i = 0; i < count; ++i) {
            // A fresh swatch per record keeps one record's name from running into the next, since
            // units are appended below.
            TSwatch s;
            if (!u16(s.space) || !u16(s.c[0]) || !u16(s.c[1]) || !u16(s.c[2]) || !u16(s.c[3]))
                return false;
            if (version == 2) {
                uint16_t high = 0, low = 0;
                if (!u16(high) || !u16(low))
                    return false;
                const uint32_t units = uint32_t(high) << 16 | low;
                for (uint32_t u = 0; u < units; ++u) {
                    uint16_t unit = 0;
                    if (!u16(unit))
                        return false;
                    // The last counted unit must be the zero and is not kept. For "Red" the count
                    // is 4: units 0 to 2 go into the name and unit 3 is compared with zero. A
                    // count of 0 is accepted as an empty name.
                    if (u + 1 < units)
                        s.name += char16_t(unit);
                    else if (unit != 0)
                        return false;
                }
            }
            list.push_back(s);
        }
        return true;
    };
    // The && chain fixes the order: each version and count is read before the record loop that
    // receives them, and the first failure stops the rest. Version values are not judged here, so
    // a test that cares has to compare them itself.
    out.whole = u16(out.version1) && u16(out.count1) && records(out.version1, out.count1, out.first) &&
                u16(out.version2) && u16(out.count2) && records(out.version2, out.count2, out.second) &&
                at == bytes.size();
    return out;
}

class SwatchFiles : public LibraryTest {
protected:
    std::string write(const std::string& bytes, const char* name = "in.aco")
    {
        const std::string file = dir / name;
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before the path is returned. Opening truncates, so repeated calls with the default name
        // replace the earlier file.
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
    std::string readFile(const std::string& file)
    {
        // A file that can't be opened gives an empty string, which readSwatchFile then reports as
        // not whole.
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The records in code order: code and name.
    std::vector<std::pair<uint32_t, std::string>> records()
    {
        std::vector<std::pair<uint32_t, std::string>> out;
        // Index 0 means there is no such field; the names then stay empty while the codes are
        // still collected.
        const int name = UVDBTable_v3::FindFieldByName(table, "Name", 0);
        fbl::SetIterator it(table->SelectAllRecords());
        for (fbl::REC_ID id = it.First(); id; id = it.Next()) {
            // Field reads apply to the table's current record, so it has to be selected before the
            // name and the code are fetched.
            table->put_RecID(id);
            char text[512] = {};
            if (name)
                UVDBTable_v3::GetFieldValue(table, name, 19, text, sizeof text);
            // A non-empty text comes back with three bytes ahead of the name itself; they are
            // skipped so that tests can compare plain names.
            const std::string s = text[0] ? std::string(text + 3) : std::string();
            out.emplace_back(UVDBTable_v3::GetCodeField(table)->get_Value()->get_ULong(), s);
        }
        // Pairs compare by code first, so the expected lists don't depend on the order in which
        // the table yields its records.
        std::sort(out.begin(), out.end());
        return out;
    }
    // Returns the field's raw bytes for the first record with this code, seen as elements of T.
    // The count is in elements, not bytes, and the result has at least four; elements the field
    // doesn't cover stay zero.
    template <typename T> std::vector<T> colourOf(uint32_t code, int field, size_t count = 4)
    {
        fbl::SetIterator it(table->SelectAllRecords());
        for (fbl::REC_ID id = it.First(); id; id = it.Next()) {
            table->put_RecID(id);
            if (UVDBTable_v3::GetCodeField(table)->get_Value()->get_ULong() != code)
                continue;
            std::vector<T> out(std::max<size_t>(count, 4));
            const int size = UVDBTable_v3::GetFieldSize(table, field);
            std::vector<char> raw(static_cast<size_t>(size), 0);
            // An ASSERT macro can't be used here, because it returns without a value and this
            // function must return one.
            EXPECT_TRUE(UVDBTable_v3::GetFieldValue(table, field, raw.data(), size));
            // The copy takes the smaller of the two sizes, so neither a narrow field nor a wide
            // one runs past a buffer.
            std::memcpy(out.data(), raw.data(), std::min(raw.size(), out.size() * sizeof(T)));
            return out;
        }
        ADD_FAILURE() << "no record of code " << code;
        return {};
    }
    // A valid index is above 0: 0 stands for no field, and a negative index marks a gradient field
    // in the pairs given to import.
    int addField(const char* name, unsigned char type, unsigned length = 0)
    {
        const int index = UVDBTable_v3::AddField(table, name, type, 0, length);
        EXPECT_GT(index, 0);
        return index;
    }
    // Builds the record in the table's add buffer: blank it, set the code, then the optional
    // colour and name, and add it last. Field 0 and a null name skip their step. The size must
    // match the bytes behind value, such as 16 for four floats.
    void addRecord(uint32_t code, int field = 0, const void* value = nullptr, int size = 0,
                   const char* name = nullptr)
    {
        UVDBTable_v3::SetBlank(table);
        UVDBTable_v3::SetFieldValue(table, UVDBTable_v3::GetCodeIndex(table), fbl::forAdd,
                                    reinterpret_cast<const char*>(&code), 4);
        if (field) {
            EXPECT_TRUE(UVDBTable_v3::SetFieldValue(table, field, fbl::forAdd,
                                                    static_cast<const char*>(value), size));
        }
        if (name) {
            EXPECT_TRUE(UVDBTable_v3::SetFieldValue(table, UVDBTable_v3::FindFieldByName(table, "Name", 0),
                                                    fbl::forAdd, name, int(std::strlen(name))));
        }
        table->AddRecord();
    }

    CStConvertColor converter; // the formula converter, registered for the test
};

// A null field pair on a table without fields makes the importer create the fields itself. Both
// sections list the same three swatches, yet three records result, not six.
TEST_F(SwatchFiles, BothSectionsMakeANewFloatLibraryWithTheSecondSectionsNames)
{
    const std::vector<TSwatch> swatches = {
        {0, {65535, 0, 32768, 0}, u"Red"}, {7, {5000, 0, 0, 0}, u"Grey"}, {7, {10000, 0, 0, 0}, u"White"}};
    const std::string file = write(section(1, swatches) + section(2, swatches));
    ASSERT_EQ(U8BCOvsViewDB::ImportFromColorLib(table, file, 0, nullptr, nullptr), 0);
    const int color = UVDBTable_v3::FindFieldByName(table, "Color", 0);
    const int name = UVDBTable_v3::FindFieldByName(table, "Name", 0);
    EXPECT_EQ(UVDBTable_v3::GetFieldType(table, color), 128); // float RGB: an empty table has no depth
    EXPECT_EQ(UVDBTable_v3::GetFieldSize(table, name), 63);
    using R = std::vector<std::pair<uint32_t, std::string>>;
    EXPECT_EQ(records(), (R{{1, "Red"}, {2, "Grey"}, {3, "White"}}));
    const auto red = colourOf<float>(1, color);
    EXPECT_FLOAT_EQ(red[0], 1.0f);
    // 32768 of 65535 is about 0.500008, so a value rounded to exactly 0.5 would pass as well.
    EXPECT_NEAR(red[2], 32768 / 65535.0, 1e-4);

    const auto white = colourOf<float>(3, color);
    EXPECT_NEAR(white[0], 1.0f, 0.01);
    EXPECT_NEAR(white[1], 1.0f, 0.01);

    // Without the second section the names are empty; without append the
    // table is emptied first.
    int pair[2];
    // Looks up the fields made by the first import: the colour field goes into pair[0] and the
    // name field into pair[1].
    U8BCOvsViewDB::SearchFieldsFromColorLib(table, pair);
    ASSERT_EQ(U8BCOvsViewDB::ImportFromColorLib(table, write(section(1, swatches)), 0, pair, nullptr), 0);
    EXPECT_EQ(records(), (R{{1, ""}, {2, ""}, {3, ""}}));
}

TEST_F(SwatchFiles, LabAndGrayScalesReadAndWriteBack)
{
    ASSERT_TRUE(UVDBTable_v3::AddPrivateFields(table));
    const int color = addField("Color", 117);
    int pair[2] = {color, addField("Name", 19, 63)};
    const std::vector<TSwatch> swatches = {{7, {10000, 0, 0, 0}, u"L"},
                                           {7, {5000, uint16_t(-2000), 3000, 0}, u"M"}};
    ASSERT_EQ(U8BCOvsViewDB::ImportFromColorLib(table, write(section(2, swatches)), 1, pair, nullptr), 0);
    // L runs from 0..10000 to 0..65535, and a and b are hundredths around 32768 with 256 steps per
    // unit. For the second swatch 5000 gives 32767.5, cut to 32767; -2000 is -20, so 32768 - 20 x
    // 256 = 27648; 3000 gives 32768 + 30 x 256 = 40448.
    EXPECT_EQ(colourOf<uint16_t>(1, color), (std::vector<uint16_t>{65535, 32768, 32768, 0}));
    EXPECT_EQ(colourOf<uint16_t>(2, color), (std::vector<uint16_t>{32767, 27648, 40448, 0}));

    const std::string out = dir / "out.aco";
    ASSERT_EQ(U8BCOvsViewDB::ExportToColorLib(table, out, 0, nullptr, nullptr), 0);
    const TReadBack back = readSwatchFile(readFile(out));
    ASSERT_TRUE(back.whole);
    EXPECT_EQ(back.version1, 1);
    EXPECT_EQ(back.version2, 2);
    ASSERT_EQ(back.count1, 2);
    ASSERT_EQ(back.count2, 2);
    // Both sections must hold the same colours. L comes back as 4999 because 32767 x 10000 / 65535
    // is 4999.92 and the fraction is cut, while a and b return exactly.
    for (const auto* list : {&back.first, &back.second}) {
        EXPECT_EQ((*list)[0].space, 7);
        EXPECT_EQ(std::vector<uint16_t>((*list)[0].c, (*list)[0].c + 3),
                  (std::vector<uint16_t>{10000, 0, 0}));
        EXPECT_EQ(std::vector<uint16_t>((*list)[1].c, (*list)[1].c + 3),
                  (std::vector<uint16_t>{4999, uint16_t(-2000), 3000}));
    }
    // A version 1 section has no room for names, so they appear in the second list alone.
    EXPECT_EQ(back.first[0].name, u"");
    EXPECT_EQ(back.second[0].name, u"L");
    EXPECT_EQ(back.second[1].name, u"M");

    // Gray: 0..10000 in the file, 16-bit in the library.
    table->DropField(UVDBTable_v3::GetField(table, color).get());
    const int gray = addField("Color", 118);
    // The old colour index belongs to the dropped field, so the pair needs the new one before the
    // import.
    pair[0] = gray;
    ASSERT_EQ(U8BCOvsViewDB::ImportFromColorLib(table, write(section(1, {{8, {5000, 0, 0, 0}, u""}})), 0,
                                                pair, nullptr),
              0);
    EXPECT_EQ(colourOf<uint16_t>(1, gray)[0], 32767);
    ASSERT_EQ(U8BCOvsViewDB::ExportToColorLib(table, out, 0, nullptr, nullptr), 0);
    const TReadBack grayBack = readSwatchFile(readFile(out));
    ASSERT_TRUE(grayBack.whole);
    ASSERT_EQ(grayBack.second.size(), 1u);
    EXPECT_EQ(grayBack.second[0].space, 8);
    EXPECT_EQ(grayBack.second[0].c[0], 4999);
}

// A file may hold a single section of either version, and both must give the same colours. L 5000
// becomes 127.5, cut to 127; a of -20 becomes 128 - 20 = 108 and b of 30 becomes 128 + 30 = 158.
TEST_F(SwatchFiles, LabSwatchesReachAnEightBitLabLibrary)
{
    ASSERT_TRUE(UVDBTable_v3::AddPrivateFields(table));
    const int color = addField("Color", 103);
    int pair[2] = {color, addField("Name", 19, 63)};
    const std::vector<TSwatch> swatches = {{7, {10000, 0, 0, 0}, u""}, {7, {5000, uint16_t(-2000), 3000, 0}, u""}};
    for (const uint16_t version : {uint16_t(1), uint16_t(2)}) {
        SCOPED_TRACE(version);
        ASSERT_EQ(U8BCOvsViewDB::ImportFromColorLib(table, write(section(version, swatches)), 0, pair, nullptr), 0);
        ASSERT_EQ(records().size(), 2u);
        EXPECT_EQ(colourOf<uint8_t>(1, color), (std::vector<uint8_t>{255, 128, 128, 0}));
        EXPECT_EQ(colourOf<uint8_t>(2, color), (std::vector<uint8_t>{127, 108, 158, 0}));
    }
}

TEST_F(SwatchFiles, EightBitLibrariesExportTheirOwnColours)
{
    ASSERT_TRUE(UVDBTable_v3::AddPrivateFields(table));
    // Each colour is padded to four bytes, the size handed to addRecord; components says how many
    // of them are compared after the round trip.
    struct TCase {
        unsigned char type;
        int components;
        std::vector<std::vector<uint8_t>> colours;
    };
    const std::vector<TCase> cases = {
        {100, 3, {{255, 0, 128, 0}, {1, 200, 37, 0}}},                      // RGB
        {102, 4, {{0, 255, 128, 7}, {200, 17, 99, 255}}},                   // CMYK
        {103, 3, {{127, 108, 158, 0}, {255, 128, 128, 0}, {3, 0, 255, 0}}}, // Lab
        {104, 1, {{0, 0, 0, 0}, {127, 0, 0, 0}, {255, 0, 0, 0}}},           // Gray
    };
    const std::string out = dir / "out.aco";
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.type));
        // The first pass finds no colour field. Later passes must drop the one left by the case
        // before, or two fields named Color would exist.
        const int existing = UVDBTable_v3::FindFieldByName(table, "Color", 0);
        if (existing)
            table->DropField(UVDBTable_v3::GetField(table, existing).get());
        int pair[2] = {addField("Color", c.type), 0};
        // Records from the previous case have to go, as the codes start at 1 again and colourOf
        // stops at the first match.
        table->DeleteRecords(nullptr);
        for (size_t i = 0; i < c.colours.size(); ++i)
            addRecord(uint32_t(i + 1), pair[0], c.colours[i].data(), 4);
        ASSERT_EQ(U8BCOvsViewDB::ExportToColorLib(table, out, 0, pair, nullptr), 0);
        const TReadBack back = readSwatchFile(readFile(out));
        ASSERT_TRUE(back.whole);
        ASSERT_EQ(back.second.size(), c.colours.size());
        if (c.type == 103) {
            // 8-bit Lab: L over 0..255 for 0..100, a and b with 128 for 0; the
            // file holds L x 100 and signed a and b x 100.
            EXPECT_EQ(back.second[0].space, 7);
            EXPECT_NEAR(back.second[0].c[0], 127 * 10000.0 / 255, 1);
            EXPECT_EQ(int16_t(back.second[0].c[1]), (108 - 128) * 100);
            EXPECT_EQ(int16_t(back.second[0].c[2]), (158 - 128) * 100);
        }

        // The exported file is read back over the same table; the records are replaced, so codes 1
        // to n again follow the order of the colours.
        ASSERT_EQ(U8BCOvsViewDB::ImportFromColorLib(table, out, 0, pair, nullptr), 0);
        ASSERT_EQ(records().size(), c.colours.size());
        for (size_t i = 0; i < c.colours.size(); ++i) {
            const auto got = colourOf<uint8_t>(uint32_t(i + 1), pair[0]);
            // A step of one is allowed because scaling can lose a fraction: L 127 is 4980.39 in
            // the file's range, and 4980 scales back to 126.99.
            for (int k = 0; k < c.components; ++k)
                EXPECT_NEAR(got[k], c.colours[i][k], 1) << "colour " << i << " component " << k;
        }
    }
}

// The first swatch decides the kind of a new library, and later swatches in another space are
// converted to it. In the file gray 10000 is white and 0 is black.
TEST_F(SwatchFiles, GraySwatchesConvertIntoAnRGBLibrary)
{
    // A new library made from the first (RGB) swatch, float RGB.
    const std::vector<TSwatch> swatches = {
        {0, {65535, 0, 0, 0}, u"Red"}, {8, {10000, 0, 0, 0}, u"White"}, {8, {0, 0, 0, 0}, u"Black"}};
    ASSERT_EQ(U8BCOvsViewDB::ImportFromColorLib(table, write(section(2, swatches)), 0, nullptr, nullptr), 0);
    using R = std::vector<std::pair<uint32_t, std::string>>;
    ASSERT_EQ(records(), (R{{1, "Red"}, {2, "White"}, {3, "Black"}}));
    const int color = UVDBTable_v3::FindFieldByName(table, "Color", 0);
    const auto white = colourOf<float>(2, color);
    const auto black = colourOf<float>(3, color);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(white[i], 1.0f, 0.01) << i;
        EXPECT_NEAR(black[i], 0.0f, 0.01) << i;
    }

    // Into 8-bit RGB and 8-bit gray libraries.
    for (const unsigned char type : {100, 104}) {
        SCOPED_TRACE(int(type));
        // The field is looked up anew in each pass: first it is the float field made by the import
        // above, then the 8-bit RGB field of the pass before.
        table->DropField(UVDBTable_v3::GetField(table, UVDBTable_v3::FindFieldByName(table, "Color", 0)).get());
        int pair[2] = {addField("Color", type), 0};
        ASSERT_EQ(U8BCOvsViewDB::ImportFromColorLib(table, write(section(1, {{8, {5000, 0, 0, 0}, u""}})), 0, pair,
                                                    nullptr),
                  0);
        ASSERT_EQ(records().size(), 1u);
        const auto grey = colourOf<uint8_t>(1, pair[0]);
        // 5000 of 10000 scales to 127.5 and is cut to 127; an RGB library gets that value in all
        // three components.
        EXPECT_EQ(grey[0], 127);
        if (type == 100) {
            EXPECT_EQ(grey[1], 127);
            EXPECT_EQ(grey[2], 127);
        }
    }
}

TEST_F(SwatchFiles, NamesPassTheAccentTableAndTheNameFieldsLength)
{
    // Every letter the accent table keeps maps as the text services map Latin-1.
    for (int b = 192; b < 256; ++b) {
        const unsigned char mapped = U8BCOvsViewDB::AccentToMacRoman(static_cast<unsigned char>(b));
        if (mapped == '.')
            continue;
        const std::string latin1(1, char(b));
        EXPECT_EQ(NString(latin1.c_str(), NString::kEncodingWindowsLatin1).Data(NString::kEncodingMacRoman),
                  std::string(1, char(mapped)))
            << b;
    }
    EXPECT_EQ(U8BCOvsViewDB::AccentToMacRoman(0xD7), '.'); // the multiplication sign
    // This byte lies below the accented range that starts at 192 and comes back unchanged.
    EXPECT_EQ(U8BCOvsViewDB::AccentToMacRoman(0xA9), 0xA9);

    const std::u16string seventy(70, u'x');
    const std::vector<TSwatch> swatches = {{0, {0, 0, 0, 0}, u"Caf\u00e9 \u00d7"},
                                           {0, {0, 0, 0, 0}, seventy}};
    ASSERT_EQ(U8BCOvsViewDB::ImportFromColorLib(table, write(section(2, swatches)), 0, nullptr, nullptr), 0);
    const auto got = records();
    ASSERT_EQ(got.size(), 2u);
    // The accented letter survives and is read from the table as its two UTF-8 bytes, while the
    // multiplication sign has become a dot.
    EXPECT_EQ(got[0].second, "Caf\xc3\xa9 .");
    // A new library's name field has size 63, and 62 of the 70 characters are kept.
    EXPECT_EQ(got[1].second, std::string(62, 'x'));
}

// Cutting the stored name must not shorten what is read from the file: all 301 units, closing zero
// included, have to be passed over, or the second record would start inside the first name. Its
// name and green colour prove the position.
TEST_F(SwatchFiles, LongNamesKeep127UnitsAndTheNextRecordStaysInPlace)
{
    // A name field wider than any kept name, so the cut shows.
    ASSERT_TRUE(UVDBTable_v3::AddPrivateFields(table));
    int pair[2] = {addField("Color", 100), addField("Name", 19, 400)};
    const std::vector<TSwatch> swatches = {{0, {65535, 0, 0, 0}, std::u16string(300, u'a')},
                                           {0, {0, 65535, 0, 0}, u"Next"}};
    ASSERT_EQ(U8BCOvsViewDB::ImportFromColorLib(table, write(section(2, swatches)), 0, pair, nullptr), 0);
    const auto got = records();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].second, std::string(127, 'a'));
    EXPECT_EQ(got[1].second, "Next");
    EXPECT_EQ(colourOf<uint8_t>(2, pair[0]), (std::vector<uint8_t>{0, 255, 0, 0}));
}

TEST_F(SwatchFiles, BrokenFilesAreRefused)
{
    const std::string good = section(2, {{0, {1, 2, 3, 4}, u"A"}});
    std::string huge = good;
    // Bytes 0 to 3 are the header, 4 to 13 the space and components, and 14 to 17 the unit count.
    // Setting byte 15 turns the count from 2 into 0x7F0002, or 8323074 units.
    huge[15] = char(0x7F); // the unit count's low bytes claim far more than the file holds
    // A cut at 10 bytes ends after the second component. The version 3 bytes need an explicit
    // length, since they begin with a zero that would end a plain C string. An unknown space in
    // the first swatch has its own result, apart from the one for damaged data.
    struct Case {
        const char* what;
        std::string bytes;
        short result;
    } cases[] = {
        {"empty", "", -36},
        {"cut record", good.substr(0, 10), -36},
        {"name beyond the end", huge, -36},
        {"version 3", std::string("\0\3\0\0", 4), -36},
        {"first colour in an unknown space", section(1, {{3, {0, 0, 0, 0}, u""}}), -150},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(U8BCOvsViewDB::ImportFromColorLib(table, write(c.bytes), 0, nullptr, nullptr), c.result)
            << c.what;
    }
    // A file that doesn't exist is told apart from one that is damaged.
    EXPECT_EQ(U8BCOvsViewDB::ImportFromColorLib(table, dir / "missing.aco", 0, nullptr, nullptr), -43);
    // None of the refused imports may leave a record behind, not even those that failed in the
    // middle of one.
    EXPECT_EQ(table->get_RecordCount(), 0u);
}

TEST_F(SwatchFiles, AppendingConvertsToTheLibrarysSpaceAndNumbersAfterTheLargestCode)
{
    ASSERT_TRUE(UVDBTable_v3::AddPrivateFields(table));
    const int color = addField("Color", 102);
    int pair[2] = {color, addField("Name", 19, 63)};
    // Ink is stored inverted, so 255 in each component means no ink at all.
    const unsigned char ink[4] = {255, 255, 255, 255};
    addRecord(1, color, ink, 4, "one");
    addRecord(2, color, ink, 4, "two");
    addRecord(9, color, ink, 4, "nine");
    table->put_RecID(table->SelectAllRecords().Ids().front());
    table->DeleteRecord(); // three codes, two records: new codes follow 9, not the count
    ASSERT_EQ(U8BCOvsViewDB::ImportFromColorLib(table, write(section(2, {{0, {65535, 0, 0, 0}, u"Red"}})), 1,
                                                pair, nullptr),
              0);
    const auto got = records();
    ASSERT_EQ(got.size(), 3u);
    // The list is sorted by code, so the appended record, having the largest, is the last.
    EXPECT_EQ(got.back(), (std::pair<uint32_t, std::string>{10, "Red"}));
    // Red without profiles: no cyan, full magenta and yellow (ink values are stored inverted).
    const auto red = colourOf<uint8_t>(10, color);
    EXPECT_EQ(red[0], 255);
    EXPECT_EQ(red[1], 0);
    EXPECT_EQ(red[2], 0);
}

TEST_F(SwatchFiles, AGradientLibraryGetsRampsToWhite)
{
    ASSERT_TRUE(UVDBTable_v3::AddPrivateFields(table));
    const int gradient = addField("Gradient", 107);
    int pair[2];
    U8BCOvsViewDB::SearchFieldsFromColorLib(table, pair);
    // The negative sign tells the importer that the field holds gradients; the pair is passed on
    // as it is.
    EXPECT_EQ(pair[0], -gradient);
    ASSERT_EQ(U8BCOvsViewDB::ImportFromColorLib(table, write(section(1, {{0, {0, 0, 65535, 0}, u""}})), 1,
                                                pair, nullptr),
              0);
    // The size of the whole gradient record must be given, as the default of four elements would
    // return just its first bytes.
    const auto ramp = colourOf<uint8_t>(1, gradient, sizeof(qelTypes::TGradientType8));
    qelTypes::TGradientType8 record;
    std::memcpy(&record, ramp.data(), sizeof record);
    EXPECT_EQ(std::vector<uint8_t>(record.colors[0], record.colors[0] + 3),
              (std::vector<uint8_t>{0, 0, 255}));
    EXPECT_EQ(std::vector<uint8_t>(record.colors[255], record.colors[255] + 3),
              (std::vector<uint8_t>{255, 255, 255}));
    // Stops are marked at the two ends, and entry 128 stands for a position between them that has
    // none.
    EXPECT_EQ(record.stops[0], 255);
    EXPECT_EQ(record.stops[128], 0);
    EXPECT_EQ(record.stops[255], 255);
    // Red climbs from 0 to 255 along the ramp, so an even blend has about 128 here; the loose
    // bound accepts other blends but not a ramp that stays blue until its end.
    EXPECT_GT(record.colors[128][0], 100);
}

TEST_F(SwatchFiles, AnXYZLibraryIsExportedAsLabAndAFailedSaveLeavesNoFile)
{
    ASSERT_TRUE(UVDBTable_v3::AddPrivateFields(table));
    const int color = addField("Color", 134);
    // This is the D65 white point, so the Lab lightness should be close to 100, stored as 10000 in
    // the file.
    const float xyz[4] = {0.9505f, 1.0f, 1.089f, 0};
    addRecord(1, color, xyz, 16);
    const std::string out = dir / "xyz.aco";
    ASSERT_EQ(U8BCOvsViewDB::ExportToColorLib(table, out, 0, nullptr, nullptr), 0);
    const TReadBack back = readSwatchFile(readFile(out));
    ASSERT_TRUE(back.whole);
    ASSERT_EQ(back.second.size(), 1u);
    EXPECT_EQ(back.second[0].space, 7);
    EXPECT_NEAR(back.second[0].c[0], 10000, 60);
    EXPECT_EQ(back.second[0].name, u""); // no name field: an empty name

    // The parent directory doesn't exist, and export must fail without creating it.
    EXPECT_EQ(U8BCOvsViewDB::ExportToColorLib(table, dir / "no/such/x.aco", 0, nullptr, nullptr), -43);
    EXPECT_FALSE(std::filesystem::exists(dir / "no"));
}

TEST_F(SwatchFiles, NumberTexts)
{
    // The texts are length-prefixed: byte 0 holds the count and the characters follow without a
    // closing zero. That is why a 256-byte buffer is enough for the longest one.
    auto text = [](const unsigned char* p) {
        return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
    };
    unsigned char out[256];
    // The 3 limits the decimals but doesn't pad them: 0.5 stays "0.5", and a whole number gets no
    // decimal point.
    U8BCOvsViewDB::_floatToString(0.5f, 3, out);
    EXPECT_EQ(text(out), "0.5");
    U8BCOvsViewDB::_floatToString(255.0f, 3, out);
    EXPECT_EQ(text(out), "255");
    U8BCOvsViewDB::_floatToString(127.5f, 3, out);
    EXPECT_EQ(text(out), "127.5");
    U8BCOvsViewDB::_numToString(-42, out);
    EXPECT_EQ(text(out), "-42");

    const uint8_t cmyk8[4] = {255, 0, 128, 255}, lab8[4] = {255, 128, 100, 0}, rgb8[4] = {1, 2, 3, 0};
    const uint16_t rgb16[4] = {65535, 0, 32768, 0}, cmyk16[4] = {0, 65535, 0, 0};
    const float rgb32[4] = {1, 0.5f, 0, 0}, cmyk32[4] = {0.75f, 1, 1, 0}, lab32[4] = {50, -10.25f, 3, 0};
    // Each component ends with a semicolon, the last one too. RGB is shown on a 0..255 scale, so
    // 32768 gives 127.502. Ink is turned back into percent: the 8-bit value 128 gives (255 - 128)
    // / 255, or 49.8, shown as 50, and the float 0.75 gives 25. Types without a colour text give
    // an empty string.
    struct Case {
        unsigned char type;
        const char* expected;
    } cases[] = {{100, "1;2;3;"},
                 {107, "1;2;3;"},
                 {109, "0;100;50;0;"},
                 {103, "100;0;-28;"},
                 {114, "255;0;127.502;"},
                 {123, "100;0;100;100;"},
                 {128, "255;127.5;0;"},
                 {137, "25;0;0;100;"},
                 {138, "50;-10.25;3;"},
                 {101, ""},
                 {92, ""}};
    for (const Case& c : cases) {
        // Arrays of all three widths are passed in each call, and the type decides which is read.
        // Their contents differ, so reading the wrong width would change the text.
        const uint8_t* v8 = c.type == 102 || c.type == 109 ? cmyk8 : (c.type == 103 ? lab8 : rgb8);
        const uint16_t* v16 = c.type == 123 ? cmyk16 : rgb16;
        const float* v32 = c.type == 137 ? cmyk32 : (c.type == 138 ? lab32 : rgb32);
        // The buffer is reused, so an unsupported type has to set the length byte to 0, or the
        // previous case's text would still be there.
        U8BCOvsViewDB::_serializeColor(c.type, v8, v16, v32, out);
        EXPECT_EQ(text(out), c.expected) << int(c.type);
    }
}

} // namespace
