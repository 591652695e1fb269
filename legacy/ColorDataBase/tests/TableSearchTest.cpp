/*
 * Checks how Search finds records by text, number, raw bytes and ink levels, and which requests it
 * answers with null. The fixture adds six records before each test, so the record IDs 1 to 6 in
 * the expectations follow the order of its row array. The tests search mostly through find, which
 * turns a null set into the single ID -1, keeping a failed search apart from one that finds
 * nothing.
 */
#include "LibraryTestSupport.h"
#include "URipInk.h"
#include "UVDBTable_v3.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using librarytest::LibraryTest;

class TableSearch : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        ASSERT_TRUE(UVDBTable_v3::AddPrivateFields(table));
        name = UVDBTable_v3::AddField(table, "Name", 19, 0, 63);
        color = UVDBTable_v3::AddField(table, "Color", 100, 0, 0);
        amount = UVDBTable_v3::AddField(table, "Amount", 12, 0, 0);
        date = UVDBTable_v3::AddField(table, "Made", 16, 0, 0);
        inks = UVDBTable_v3::AddField(table, "InkLevels", 92, 0, 0);
        ASSERT_GT(inks, 0);
        struct Row {
            const char* name;
            uint32_t code;
            float amount;
            const char* inks;
        };
        // The fourth name is split after \xA9 because a hex escape runs on through following hex
        // digits and would swallow the d.
        const Row rows[] = {
            {"Red", 12, 2.5f, "Cyan=128"},
            {"red", 7, 1.0f, "Cyan=128|Yell=4"},
            {"Dark red", 12, 2.5f, "Mage=9"},
            {"\xEF\xBB\xBFR\xC3\xA9"
             "daction",
             3, 0.5f, ""},
            {"Blue", 4, 9.0f, ""},
            {"100%", 5, 0.0f, ""},
        };
        for (const Row& r : rows) {
            UVDBTable_v3::SetBlank(table);
            ASSERT_TRUE(UVDBTable_v3::SetFieldValue(table, name, fbl::forAdd, r.name, 0));
            ASSERT_TRUE(UVDBTable_v3::SetFieldValue(table, UVDBTable_v3::GetCodeIndex(table), fbl::forAdd,
                                                    reinterpret_cast<const char*>(&r.code), 4));
            ASSERT_TRUE(UVDBTable_v3::SetFieldValue(table, amount, fbl::forAdd,
                                                    reinterpret_cast<const char*>(&r.amount), 4));
            const std::string levels = pascal(r.inks);
            ASSERT_TRUE(
                UVDBTable_v3::SetFieldValue(table, inks, fbl::forAdd, levels.data(), int(levels.size())));
            table->AddRecord();
        }
    }
    // Mode 0 asks for an exact match and mode 1 for a contained one.
    std::vector<fbl::REC_ID> find(int index, std::string text, unsigned char mode)
    {
        auto set = UVDBTable_v3::Search(table, index, text.data(), mode);
        if (!set)
            return {fbl::REC_ID(-1)};
        return set->Ids();
    }
    int name = 0, color = 0, amount = 0, date = 0, inks = 0;
};

using Ids = std::vector<fbl::REC_ID>;

TEST_F(TableSearch, TextExactlyOrContainedWithTheCollationThatStays)
{
    // The exact searches that respect case must come before the first contained search, which
    // leaves the field at strength 0; after it, "Red" would also find record 2.
    EXPECT_EQ(find(name, "Red", 0), Ids({1}));
    // The database's pattern characters keep their meaning in an exact search.
    EXPECT_EQ(find(name, "R%", 0), Ids({1, 4}));
    EXPECT_EQ(find(name, "100\\%", 0), Ids({6}));
    // Contained, without regard to case and accents.
    EXPECT_EQ(find(name, "red", 1), Ids({1, 2, 3, 4}));
    EXPECT_EQ(find(name, "DARK", 1), Ids({3}));
    auto field = UVDBTable_v3::GetField(table, name);
    EXPECT_EQ(field->get_LocaleName().utf8(), "en_EN");
    EXPECT_EQ(field->get_Attribute(fbl::I_Localizable::kAttributeStrength), 0);
    // The field keeps its primary strength: an exact search now folds case.
    EXPECT_EQ(find(name, "RED", 0), Ids({1, 2}));
    EXPECT_EQ(find(name, "Green", 1), Ids());
}

TEST_F(TableSearch, NumbersAreMatchedByValueWhateverTheMode)
{
    const int code = UVDBTable_v3::GetCodeIndex(table);
    EXPECT_EQ(find(code, "12", 0), Ids({1, 3}));
    EXPECT_EQ(find(code, "12", 1), Ids({1, 3}));
    EXPECT_EQ(find(code, "99", 0), Ids());
    EXPECT_EQ(find(amount, "2.5", 0), Ids({1, 3}));
}

TEST_F(TableSearch, FixedBytesMatchTheTextsBytes)
{
    fbl::PropertyContainer props;
    props.Add(fbl::Prop_MaxLen, 4);
    fbl::CreateField(table.get(), "Tag", fbl::kTypeFixedBinary, 0, &props);
    const int tag = static_cast<int>(table->get_FieldCount());
    ASSERT_TRUE(table->put_RecID(2));
    // Two bytes go into a field of up to four, and the search for the same two bytes must still
    // match.
    UVDBTable_v3::GetField(table, tag)->get_Value(fbl::forUpdate)->put_Bytes("AB", 2);
    table->UpdateRecord(0);
    EXPECT_EQ(find(tag, "AB", 0), Ids({2}));
}

TEST_F(TableSearch, UnsearchedKindsAndDatabaseErrorsGiveNull)
{
    const Ids none{fbl::REC_ID(-1)};
    EXPECT_EQ(find(color, "255", 0), none);
    EXPECT_EQ(find(99, "x", 0), none);
    // A date text that the database cannot read.
    EXPECT_EQ(find(date, "not a date", 0), none);
    EXPECT_EQ(UVDBTable_v3::Search(table, name, nullptr, 0), nullptr);
}

TEST_F(TableSearch, InkLevelsInPercentFindTheirLevels)
{
    // The stored level is 128, so 50% has to be turned into a level before matching.
    std::string cyan = pascal("Cyan=50%");
    EXPECT_EQ(find(inks, cyan, 1), Ids({1, 2}));
    // Mode 0 compares the whole value, which leaves out record 2 with its added Yell=4.
    EXPECT_EQ(find(inks, cyan, 0), Ids({1}));
    // A part without a percent sign is matched as the plain level: Yell=4 stays 4.
    std::string both = pascal("Cyan=50%|Yell=4");
    EXPECT_EQ(find(inks, both, 1), Ids({2}));
}

} // namespace
