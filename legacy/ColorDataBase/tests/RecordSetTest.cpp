/*
 * Orders the records of a colour table and rewrites their codes to match, then checks the
 * neighbouring operations of UVDBArraySet_v3: colour space changes, recomputed gradient ramps,
 * shifted codes and the largest code. Tests store records with add and keep the record ids it
 * returns. Ids stay the same while codes are renumbered, so ids shows the order of a returned set
 * and code shows the new number of one record. Both add and code touch the table's current record,
 * so a test makes its record current again before it reads a field directly.
 */
#include "CStConvertColor.h"
#include "LibraryTestSupport.h"
#include "UVDBArraySet_v3.h"
#include "UVDBTable_v3.h"
#include "qelTypes.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using librarytest::LibraryTest;

class RecordSets : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        // The private fields must exist before add runs, since it writes to the field that
        // GetCodeIndex finds.
        ASSERT_TRUE(UVDBTable_v3::AddPrivateFields(table));
    }
    int addField(const char* name, unsigned char type)
    {
        const int index = UVDBTable_v3::AddField(table, name, type, 0, 0);
        EXPECT_GT(index, 0);
        return index;
    }
    // Stores one record and answers its id. With field 0 or a null value just the code is written
    // and the rest stays blank; 0 can mean "none" because field indexes start at 1. The value is
    // passed with the field's own type, so it has to be in that type's layout.
    fbl::REC_ID add(uint32_t code, int field = 0, const void* value = nullptr, int size = 0)
    {
        UVDBTable_v3::SetBlank(table);
        UVDBTable_v3::SetFieldValue(table, UVDBTable_v3::GetCodeIndex(table), fbl::forAdd, 9,
                                    reinterpret_cast<const char*>(&code), 4);
        if (field && value) {
            EXPECT_TRUE(UVDBTable_v3::SetFieldValue(table, field, fbl::forAdd,
                                                    UVDBTable_v3::GetFieldType(table, field),
                                                    static_cast<const char*>(value), size));
        }
        return table->AddRecord();
    }
    // Moves the current record to id as a side effect.
    uint32_t code(fbl::REC_ID id)
    {
        EXPECT_TRUE(table->put_RecID(id));
        return UVDBTable_v3::GetCodeField(table)->get_Value()->get_ULong();
    }
    // A null set reads as an empty list, so a comparison fails cleanly instead of following a null
    // pointer.
    static std::vector<fbl::REC_ID> ids(const UVDBArraySet_v3::SetPtr& set)
    {
        return set ? set->Ids() : std::vector<fbl::REC_ID>{};
    }

    CStConvertColor converter; // the formula converter, registered for the test
};

using Ids = std::vector<fbl::REC_ID>;

TEST_F(RecordSets, IndexedRenumbersInCodeOrder)
{
    // Stored as 5, 9, 2, so that the order of storing differs from the order of codes. Renumbering
    // closes the gaps: 2, 5, 9 become 1, 2, 3.
    const fbl::REC_ID five = add(5), nine = add(9), two = add(2);
    UVDBArraySet_v3::SetPtr out;
    ASSERT_EQ(UVDBArraySet_v3::Indexed(&out, table, nullptr), 0);
    EXPECT_EQ(ids(out), Ids({two, five, nine}));
    EXPECT_EQ(code(two), 1u);
    EXPECT_EQ(code(five), 2u);
    EXPECT_EQ(code(nine), 3u);
    EXPECT_EQ(UVDBArraySet_v3::GetMaxCode(table), 3u);
}

TEST_F(RecordSets, AFailedSortAnswersItsCodeAndAnEmptySet)
{
    add(1);
    // The hook makes sorts fail until LibraryTest::TearDown clears it.
    fbl::testing::SetSortFailure([] { return true; });
    UVDBArraySet_v3::SetPtr out;
    EXPECT_EQ(UVDBArraySet_v3::Indexed(&out, table, nullptr), static_cast<short>(fbl::kErrIO));
    // On failure the caller still gets a set, an empty one, rather than null.
    ASSERT_TRUE(out);
    EXPECT_EQ(out->get_Count(), 0u);
}

// The last argument picks the key: 1 is brightness falling, 2 hue rising, 3 saturation falling, 4
// brightness rising. Codes are rewritten along with the order.
TEST_F(RecordSets, SortsByTheFourColourKeys)
{
    const int color = addField("Color", 100);
    // A red just short of pure: the formula converter puts pure red at the
    // top of its hue circle (255), next to magenta.
    const unsigned char red[4] = {255, 30, 0, 0}, green[4] = {0, 255, 0, 0}, blue[4] = {0, 0, 255, 0};
    const unsigned char dark[4] = {0, 0, 60, 0}, light[4] = {200, 200, 255, 0};
    // The codes deliberately disagree with the hues: blue has 1 and red 2, and after the sort red
    // has 1 and blue 3.
    const fbl::REC_ID b = add(1, color, blue, 4), r = add(2, color, red, 4), g = add(3, color, green, 4);
    auto field = UVDBTable_v3::GetField(table, color);
    UVDBArraySet_v3::SetPtr out;
    ASSERT_EQ(UVDBArraySet_v3::SortByColor(&out, table, field, 2), 0);
    EXPECT_EQ(ids(out), Ids({r, g, b})); // hue rising
    EXPECT_EQ(code(r), 1u);
    EXPECT_EQ(code(b), 3u);
    // Removes all records but keeps the fields, so field stays usable for the second half.
    table->DeleteRecords(nullptr);
    // Light gets code 1 and dark 2, so a sort that did nothing would fail the next check.
    const fbl::REC_ID l = add(1, color, light, 4), d = add(2, color, dark, 4);
    ASSERT_EQ(UVDBArraySet_v3::SortByColor(&out, table, field, 4), 0);
    EXPECT_EQ(ids(out), Ids({d, l})); // brightness rising
    ASSERT_EQ(UVDBArraySet_v3::SortByColor(&out, table, field, 1), 0);
    EXPECT_EQ(ids(out), Ids({l, d})); // brightness falling
    ASSERT_EQ(UVDBArraySet_v3::SortByColor(&out, table, field, 3), 0);
    EXPECT_EQ(ids(out), Ids({d, l})); // saturation falling: the dark blue is fully saturated
}

// Kind 0 sorts by the existing codes and still renumbers: 20, 30, 40 become 1, 2, 3.
TEST_F(RecordSets, KindZeroKeepsTheCodeOrderAndNullColoursKeepTheirCodes)
{
    const int color = addField("Color", 114);
    const uint16_t blue[4] = {0, 0, 65535, 0}, red[4] = {65535, 8000, 0, 0};
    const fbl::REC_ID b = add(20, color, blue, 8), r = add(40, color, red, 8);
    // Built by hand because add has no way to store a null. SetNull must come after SetBlank and
    // before AddRecord, and forAdd addresses the record being built.
    UVDBTable_v3::SetBlank(table);
    const uint32_t thirty = 30;
    UVDBTable_v3::SetFieldValue(table, UVDBTable_v3::GetCodeIndex(table), fbl::forAdd, 9,
                                reinterpret_cast<const char*>(&thirty), 4);
    UVDBTable_v3::GetField(table, color)->get_Value(fbl::forAdd)->SetNull();
    const fbl::REC_ID none = table->AddRecord();
    auto field = UVDBTable_v3::GetField(table, color);
    UVDBArraySet_v3::SetPtr out;
    ASSERT_EQ(UVDBArraySet_v3::SortByColor(&out, table, field, 0), 0);
    EXPECT_EQ(ids(out), Ids({b, none, r}));
    // This 2 is the old code that the null record brings into the hue sort below.
    EXPECT_EQ(code(none), 2u);
    // By hue (16-bit colours reduced to 8 bits): red's key is far below
    // blue's, the null record keeps its old code and stands first.
    ASSERT_EQ(UVDBArraySet_v3::SortByColor(&out, table, field, 2), 0);
    EXPECT_EQ(ids(out), Ids({none, r, b}));
}

// The two profile names differ only in case and count as the same space, so the colour bytes stay
// 0, 128, 128, 0. The set still comes back in code order, although code 2 was stored first.
TEST_F(RecordSets, AColourSpaceChangeToTheSameSpaceRenamesAndSorts)
{
    const int color = addField("Color", 100);
    const unsigned char teal[4] = {0, 128, 128, 0};
    const fbl::REC_ID second = add(2, color, teal, 4), first = add(1, color, teal, 4);
    auto field = UVDBTable_v3::GetField(table, color);
    char from[] = "sRGB IEC61966-2.1", to[] = "SRGB iec61966-2.1";
    UVDBArraySet_v3::SetPtr out;
    ASSERT_EQ(UVDBArraySet_v3::ChangeColorSpace(&out, table, field, 100, from, to, 0, 0), 0);
    EXPECT_EQ(ids(out), Ids({first, second}));
    ASSERT_TRUE(table->put_RecID(first));
    EXPECT_EQ(field->get_Value()->get_ULong(), 0x00808000u);
    // An 8-bit RGB field (100) is turned away with -50 both for 16-bit Lab (117) and for a
    // gradient (107).
    EXPECT_EQ(UVDBArraySet_v3::ChangeColorSpace(&out, table, field, 117, nullptr, nullptr, 0, 0), -50);
    EXPECT_EQ(UVDBArraySet_v3::ChangeColorSpace(&out, table, field, 107, nullptr, nullptr, 0, 0), -50);
}

TEST_F(RecordSets, SixteenBitColoursGoToLabAndBack)
{
    const int color = addField("Color", 114);
    const uint16_t orange[4] = {60000, 30000, 5000, 0};
    const fbl::REC_ID id = add(1, color, orange, 8);
    auto field = UVDBTable_v3::GetField(table, color);
    UVDBArraySet_v3::SetPtr out;
    ASSERT_EQ(UVDBArraySet_v3::ChangeColorSpace(&out, table, field, 117, nullptr, nullptr, 0, 0), 0);
    // The change applies to the field itself: its type is now 117, while the pointer and the index
    // held by the test go on working.
    EXPECT_EQ(UVDBTable_v3::GetFieldType(table, field), 117);
    ASSERT_TRUE(table->put_RecID(id));
    uint16_t lab[4];
    ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, color, reinterpret_cast<char*>(lab), 8));
    EXPECT_NE(lab[0], orange[0]);
    ASSERT_EQ(UVDBArraySet_v3::ChangeColorSpace(&out, table, field, 114, nullptr, nullptr, 0, 0), 0);
    ASSERT_TRUE(table->put_RecID(id));
    uint16_t back[4];
    ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, color, reinterpret_cast<char*>(back), 8));
    // The way through Lab and back loses some precision. 1200 of 65535 is a little under 2
    // percent, and the fourth value, unused in RGB, is left out.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(back[i], orange[i], 1200) << i;
}

TEST_F(RecordSets, GradientRampsAreRecomputedAt8BitsOnly)
{
    const int g8 = addField("Gradient", 107), g16 = addField("Wide", 121);
    auto record = std::make_unique<qelTypes::TGradientType8>();
    std::memset(record.get(), 0, sizeof *record);
    // Stops at both ends make positions 1 to 254 derived values, which UpdateGradients is expected
    // to work out again.
    record->stops[0] = record->stops[255] = 255;
    const unsigned char red[4] = {255, 0, 0, 0}, white[4] = {255, 255, 255, 0};
    std::memcpy(record->colors[0], red, 4);
    std::memcpy(record->colors[255], white, 4);
    const fbl::REC_ID id = add(1, g8, record.get(), sizeof *record);
    // Spoil the stored ramp behind the database's back.
    ASSERT_TRUE(table->put_RecID(id));
    // Position 100 lies between red and white, where a straight ramp would have green near 100; 7
    // is plainly wrong there.
    record->colors[100][1] = 7;
    // Writing to the blob directly bypasses SetFieldValue, so the spoilt ramp is stored as it is.
    dynamic_cast<fbl::I_FldBlob*>(UVDBTable_v3::GetField(table, g8).get())
        ->WriteData(reinterpret_cast<const char*>(record.get()), sizeof *record);
    std::vector<char> wide(2528);
    ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, g16, wide.data(), 2528));
    // Stores the direct write in the record; without it UpdateGradients could find the old ramp.
    table->UpdateRecord(0);
    UVDBArraySet_v3::SetPtr out;
    ASSERT_EQ(UVDBArraySet_v3::UpdateGradients(&out, table, UVDBTable_v3::GetField(table, g8)), 0);
    EXPECT_EQ(ids(out), Ids({id}));
    ASSERT_TRUE(table->put_RecID(id));
    auto stored = std::make_unique<qelTypes::TGradientType8>();
    ASSERT_TRUE(
        UVDBTable_v3::GetFieldValue(table, g8, reinterpret_cast<char*>(stored.get()), sizeof *stored));
    EXPECT_NE(stored->colors[100][1], 7);
    EXPECT_EQ(0, std::memcmp(stored->colors[0], red, 4));
    // For the 16-bit gradient (121) the call succeeds and returns the set, but the 2528 bytes stay
    // as they were.
    ASSERT_EQ(UVDBArraySet_v3::UpdateGradients(&out, table, UVDBTable_v3::GetField(table, g16)), 0);
    EXPECT_EQ(ids(out), Ids({id}));
    std::vector<char> after(2528);
    ASSERT_TRUE(table->put_RecID(id));
    ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, g16, after.data(), 2528));
    EXPECT_EQ(after, wide);
}

TEST_F(RecordSets, CodesShiftFromAPositionAndTheLargestIsFound)
{
    EXPECT_EQ(UVDBArraySet_v3::GetMaxCode(table), 0u);
    const fbl::REC_ID a = add(1), b = add(2), c = add(3), d = add(4);
    UVDBArraySet_v3::SetPtr set(new fbl::ArraySet(table->SelectAllRecords()));
    // The position counts from 0: from position 2 on, codes 3 and 4 become 13 and 14, and the
    // first two records keep theirs.
    ASSERT_EQ(UVDBArraySet_v3::AddValueToCode(table, set, 2, 10), 0);
    EXPECT_EQ(code(a), 1u);
    EXPECT_EQ(code(b), 2u);
    EXPECT_EQ(code(c), 13u);
    EXPECT_EQ(code(d), 14u);
    // A position past the end and a null set are both accepted as nothing to do.
    EXPECT_EQ(UVDBArraySet_v3::AddValueToCode(table, set, 9, 10), 0);
    EXPECT_EQ(UVDBArraySet_v3::AddValueToCode(table, nullptr, 0, 10), 0);
    table->DeleteRecords(nullptr);
    // The largest code sits in the middle, so taking the last record's code would not pass.
    add(3);
    add(7);
    add(5);
    EXPECT_EQ(UVDBArraySet_v3::GetMaxCode(table), 7u);
}

} // namespace
