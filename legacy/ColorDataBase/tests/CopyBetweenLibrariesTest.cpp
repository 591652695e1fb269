/*
 * Carries fields and records from one library's colour table to another's with ImportFields and
 * ImportRecords, and checks what arrives. The fixture opens a second library beside the one of the
 * base class and gives both their private fields, so a test body only adds the fields it is about.
 * Records go in as raw bytes through record, the import runs, and values reads the destination
 * back as pairs of code and bytes, sorted by code. ImportRecords takes its working memory from the
 * controller it is handed, and the last test uses that to provoke its error codes.
 */
#include "CMemoryController.h"
#include "CNewDataController.h"
#include "CStConvertColor.h"
#include "LibraryTestSupport.h"
#include "UVDBDataBase_v3.h"
#include "UVDBTable_v3.h"
#include "qelTypes.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using librarytest::LibraryTest;

// A controller that hands out nothing and says why.
class TRefusingController : public CMemoryController {
public:
    // The error is set before the null return, so ImportRecords can answer -108. A controller that
    // returns null without an error leads to -3108 instead.
    char* Alloc(int) override
    {
        _lastError = -108;
        return nullptr;
    }
};

// In these tests other is the source and table the destination, except where the gradient test
// copies back the other way.
class CopyBetweenLibraries : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        otherDb = UVDBDataBase_v3::Create((dir / "other.vdb").c_str());
        ASSERT_TRUE(otherDb);
        other = UVDBDataBase_v3::GetColorTable(otherDb);
        // The private fields take indexes 1 and 2 ("__Code" and "__Status"), so the first field a
        // test adds has index 3.
        ASSERT_TRUE(UVDBTable_v3::AddPrivateFields(table));
        ASSERT_TRUE(UVDBTable_v3::AddPrivateFields(other));
    }
    void TearDown() override
    {
        UVDBDataBase_v3::Close(otherDb);
        LibraryTest::TearDown();
    }
    // Answers the field's index, which is the key that record and values work with. The length
    // matters for text (type 19); the other kinds here leave it at 0.
    static int add(UVDBTable_v3::TablePtr t, const char* name, unsigned char type, unsigned length = 0)
    {
        const int index = UVDBTable_v3::AddField(t, name, type, 0, length);
        EXPECT_GT(index, 0) << name;
        return index;
    }
    // One record of the values by field index.
    static void record(UVDBTable_v3::TablePtr t, uint32_t code, const std::map<int, std::string>& values)
    {
        // Blanking comes first: fields that the map leaves out then hold their blank value, and
        // the code written next is not wiped again.
        UVDBTable_v3::SetBlank(t);
        UVDBTable_v3::SetFieldValue(t, UVDBTable_v3::GetCodeIndex(t), fbl::forAdd,
                                    reinterpret_cast<const char*>(&code), 4);
        for (const auto& [index, bytes] : values)
            EXPECT_TRUE(UVDBTable_v3::SetFieldValue(t, index, fbl::forAdd, bytes.data(), int(bytes.size())));
        t->AddRecord();
    }
    // The records of the table in code order: code and the raw value of one field.
    static std::vector<std::pair<uint32_t, std::string>> values(UVDBTable_v3::TablePtr t, int index)
    {
        std::vector<std::pair<uint32_t, std::string>> out;
        fbl::SetIterator it(t->SelectAllRecords());
        for (fbl::REC_ID id = it.First(); id; id = it.Next()) {
            // Field reads go to the current record, so the record has to be made current before
            // its type, size and value are asked for.
            t->put_RecID(id);
            const unsigned char type = UVDBTable_v3::GetFieldType(t, index);
            // The size of a text field counts characters. Four bytes for each, three for the UTF-8
            // mark and one for the NUL give 164 bytes for a length of 40.
            const int size = type == 19 ? UVDBTable_v3::GetFieldSize(t, index) * 4 + 4
                                        : UVDBTable_v3::GetFieldSize(t, index);
            std::string raw(size_t(size), '\0');
            std::string value;
            // Null is told apart from empty: a null field gives the word "null", an empty text or
            // a failed read gives an empty string.
            if (UVDBTable_v3::GetField(t, index)->get_IsNull())
                value = "null";
            else if (UVDBTable_v3::GetFieldValue(t, index, raw.data(), size))
                value = type == 19 ? (raw[0] ? std::string(raw.c_str() + 3) : std::string()) : raw;
            out.emplace_back(UVDBTable_v3::GetCodeField(t)->get_Value()->get_ULong(), value);
        }
        // Sorted by code, so that the tests can address results by position whatever order the
        // selection came in.
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::string bytes(const void* p, size_t n) { return std::string(static_cast<const char*>(p), n); }
    // Text as a field takes it: the three-byte UTF-8 mark, the characters and a closing NUL. "A"
    // becomes the five bytes EF BB BF 41 00.
    static std::string text(const std::string& s) { return "\xEF\xBB\xBF" + s + std::string(1, '\0'); }

    UVDBDataBase_v3::DatabasePtr otherDb;
    UVDBTable_v3::TablePtr other;
    CNewDataController memory;
    CStConvertColor converter;
};

using Values = std::vector<std::pair<uint32_t, std::string>>;

// "Wide" (114) and "Smooth" (135) do not reach the destination; the other fields arrive in source
// order with type and length.
TEST_F(CopyBetweenLibraries, FieldsOfPlainKindsAreCopiedWithTheirCodes)
{
    add(other, "Color", 100);
    add(other, "Gradient", 107);
    add(other, "Wide", 114);
    add(other, "Smooth", 135);
    add(other, "Name", 19, 40);
    add(other, "InkLevels", UVDBTable_v3::kTypeInkLevels);
    add(other, "Picture", 23);
    add(other, "Weight", 12);
    // A second handle to the same table, not a copy. The loop below drops every field, private
    // ones included, so the "__Code" and "__Status" found later were put there by ImportFields. It
    // runs from the last index down because dropping a field would shift those after it.
    UVDBTable_v3::TablePtr fresh = table;
    // A fresh table with nothing but its private fields.
    for (int i = int(fresh->get_FieldCount()); i > 0; --i)
        fresh->DropField(fresh->get_Field(uint32_t(i)).get());
    ASSERT_TRUE(UVDBTable_v3::ImportFields(other, fresh));
    std::vector<std::pair<std::string, int>> got;
    for (int i = 1; i <= int(fresh->get_FieldCount()); ++i) {
        // GetFieldName fills a Pascal string: the length in the first byte, the characters from
        // the second on.
        unsigned char name[256];
        UVDBTable_v3::GetFieldName(fresh, i, name);
        got.emplace_back(std::string(reinterpret_cast<char*>(name + 1), name[0]),
                         UVDBTable_v3::GetFieldType(fresh, i));
    }
    EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{{"__Code", 9},
                                                             {"__Status", 2},
                                                             {"Color", 100},
                                                             {"Gradient", 107},
                                                             {"Name", 19},
                                                             {"InkLevels", 92},
                                                             {"Picture", 23},
                                                             {"Weight", 12}}));
    // Index 5 is "Name", after two private fields, "Color" and "Gradient".
    EXPECT_EQ(UVDBTable_v3::GetFieldSize(fresh, 5), 40);
    // A field the destination refuses (it has one of that name) stops the copy.
    EXPECT_FALSE(UVDBTable_v3::ImportFields(other, fresh));
}

TEST_F(CopyBetweenLibraries, RecordsOfTheSameLayoutArriveUnchangedAfterTheLargestCode)
{
    const int from = add(other, "Color", 100), fromName = add(other, "Name", 19, 63);
    const int to = add(table, "Color", 100), toName = add(table, "Name", 19, 32);
    const uint8_t red[4] = {255, 0, 0, 0}, grey[4] = {128, 128, 128, 0};
    // Fifty characters fit the source's 63 but not the destination's 32.
    record(other, 1, {{from, bytes(red, 4)}, {fromName, text(std::string(50, 'r'))}});
    record(other, 2, {{from, bytes(grey, 4)}, {fromName, text("Grey")}});
    record(table, 4, {});
    record(table, 10, {});
    record(table, 11, {});
    // Since 11 is given out again below, the next code must come from the records present and not
    // from a remembered counter.
    table->DeleteRecord(table->SelectAllRecords().Ids().back()); // codes 4 and 10 remain: new ones follow 10
    ASSERT_EQ(UVDBTable_v3::ImportRecords(other, table, &memory), 0);
    const auto colours = values(table, to);
    ASSERT_EQ(colours.size(), 4u);
    // The codes are now 4, 10, 11 and 12, so positions 2 and 3 are the imported records.
    EXPECT_EQ(colours[2], (std::pair<uint32_t, std::string>{11, bytes(red, 4)}));
    EXPECT_EQ(colours[3], (std::pair<uint32_t, std::string>{12, bytes(grey, 4)}));
    const auto names = values(table, toName);
    // The read buffer holds 32 * 4 + 4 = 132 bytes, so the cut to 32 characters happened in the
    // import and not in values.
    EXPECT_EQ(names[2].second, std::string(32, 'r')); // cut to the destination's length
    EXPECT_EQ(names[3].second, "Grey");
}

// The two fields differ in name as well as kind: a source "Color" feeds a destination "Gradient",
// and the reverse.
TEST_F(CopyBetweenLibraries, ColoursBecomeGradientsAndBackAcrossSpaces)
{
    const int from = add(other, "Color", 100);
    const int to = add(table, "Gradient", 109);
    const uint8_t red[4] = {255, 0, 0, 0};
    record(other, 1, {{from, bytes(red, 4)}});
    ASSERT_EQ(UVDBTable_v3::ImportRecords(other, table, &memory), 0);
    const auto got = values(table, to);
    ASSERT_EQ(got.size(), 1u);
    qelTypes::TGradientType8 ramp;
    // The size is checked before the copy, as memcpy would otherwise read past a shorter value.
    ASSERT_EQ(got[0].second.size(), sizeof ramp);
    std::memcpy(&ramp, got[0].second.data(), sizeof ramp);
    // Red without profiles in stored CMYK (255 = no ink): no cyan, full magenta and yellow.
    EXPECT_EQ(std::vector<uint8_t>(ramp.colors[0], ramp.colors[0] + 4),
              (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(std::vector<uint8_t>(ramp.colors[255], ramp.colors[255] + 4),
              (std::vector<uint8_t>{255, 255, 255, 255}));
    // Stops are marked at both ends of the ramp and nowhere between, as position 100 shows.
    EXPECT_EQ(ramp.stops[0], 255);
    EXPECT_EQ(ramp.stops[255], 255);
    EXPECT_EQ(ramp.stops[100], 0);

    // And back: the ramp's first colour becomes an RGB colour.
    other->DeleteRecords(nullptr);
    // With the old records and the old field gone, the colour read below can only have come from
    // the import.
    other->DropField(UVDBTable_v3::GetField(other, from).get());
    const int back = add(other, "Color", 100);
    ASSERT_EQ(UVDBTable_v3::ImportRecords(table, other, &memory), 0);
    const auto colours = values(other, back);
    ASSERT_EQ(colours.size(), 1u);
    // The cast is needed because char may be signed, and 255 would then read as -1.
    EXPECT_EQ(uint8_t(colours[0].second[0]), 255);
    EXPECT_EQ(uint8_t(colours[0].second[1]), 0);
}

// A 16-bit colour (114) facing an 8-bit gradient (107) is no error: the record is created and the
// import answers 0, but the gradient stays blank.
TEST_F(CopyBetweenLibraries, OnlyEightBitValuesCrossBetweenColourAndGradient)
{
    const int from = add(other, "Color", 114);
    const int to = add(table, "Gradient", 107);
    const uint16_t blue[4] = {0, 0, 65535, 0};
    record(other, 1, {{from, bytes(blue, 8)}});
    ASSERT_EQ(UVDBTable_v3::ImportRecords(other, table, &memory), 0);
    record(table, 2, {}); // a blank record beside it
    const auto got = values(table, to);
    ASSERT_EQ(got.size(), 2u);
    // Compared with a blank record rather than with fixed bytes, so the test does not depend on
    // what a blank gradient contains.
    EXPECT_EQ(got[0].second, got[1].second);
}

// Numbers become decimal text and text is read as a number up to the first character that does not
// fit: "12x" gives 12. Fractions are cut towards zero, so -2.75 gives -2 where rounding down would
// give -3.
TEST_F(CopyBetweenLibraries, PlainKindsConvertThroughNumberAndText)
{
    const int code = add(other, "Code", 9), label = add(other, "Label", 19, 10),
              weight = add(other, "Weight", 12), flag = add(other, "Flag", 2);
    const int toCode = add(table, "Code", 19, 10), toLabel = add(table, "Label", 4),
              toWeight = add(table, "Weight", 8), toFlag = add(table, "Flag", 19, 4);
    // 70000 is above 65535, so a path through 16 bits would show up as 4464.
    const uint32_t seven = 70000;
    const float heavy = -2.75f;
    record(other, 1,
           {{code, bytes(&seven, 4)}, {label, text("12x")}, {weight, bytes(&heavy, 4)}, {flag, "\1"}});
    ASSERT_EQ(UVDBTable_v3::ImportRecords(other, table, &memory), 0);
    EXPECT_EQ(values(table, toCode), (Values{{1, "70000"}}));
    const int16_t twelve = 12;
    EXPECT_EQ(values(table, toLabel), (Values{{1, bytes(&twelve, 2)}}));
    const int32_t minusTwo = -2;
    EXPECT_EQ(values(table, toWeight), (Values{{1, bytes(&minusTwo, 4)}}));
    EXPECT_EQ(values(table, toFlag), (Values{{1, "1"}}));
}

TEST_F(CopyBetweenLibraries, EmptySourcesMissingCodesAndRefusedBuffers)
{
    add(other, "Name", 19, 10);
    const int name = add(table, "Name", 19, 10);
    // A source without records is a success that adds nothing.
    EXPECT_EQ(UVDBTable_v3::ImportRecords(other, table, &memory), 0);
    EXPECT_EQ(table->get_RecordCount(), 0u);

    // Index 1 + 2 is "Name", the first field after the two private ones.
    record(other, 1, {{1 + 2, text("A")}});
    TRefusingController refusing;
    EXPECT_EQ(UVDBTable_v3::ImportRecords(other, table, &refusing), -108);
    CMemoryController none; // hands out nothing and reports nothing: the read fails
    EXPECT_EQ(UVDBTable_v3::ImportRecords(other, table, &none), -3108);
    EXPECT_EQ(table->get_RecordCount(), 0u);

    // Without a code field in the destination new records cannot be numbered. The import answers
    // -3108 even with a working controller, and leaves no record behind.
    table->DropField(UVDBTable_v3::GetCodeField(table).get());
    EXPECT_EQ(UVDBTable_v3::ImportRecords(other, table, &memory), -3108);
    EXPECT_EQ(table->get_RecordCount(), 0u);
    (void)name;
}

} // namespace
