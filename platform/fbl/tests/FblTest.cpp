/*
 * Exercises the database layer end to end: libraries are created in a temporary directory, filled
 * through the record buffer, closed, opened again and compared. Most tests follow one path, from
 * SetBlank through the fields' values to AddRecord, then back through put_RecID, a search, a sort
 * or ForEach. Some go around the layer with raw SQLite connections, to damage a catalogue or to
 * see what has been committed. Library initialisation is shared by the whole program, and the
 * hooks that simulate failures are global, so the fixture resets those after each test.
 */
#include "Fbl.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace fbl;

namespace {

// Holds one initialisation open for the whole run, so tests that initialise and shut down in pairs
// do not end it.
class FblEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ValentinaInit(1 << 20); }
    void TearDown() override { ValentinaShutDown(); }
};
// Initialising this global registers the environment before the tests run; googletest takes
// ownership of the object.
const auto* gEnvironment = ::testing::AddGlobalTestEnvironment(new FblEnvironment);

// googletest builds a new fixture for each test, so every test has its own directory and file
// names may repeat between tests.
class Fbl : public ::testing::Test {
protected:
    // Runs even when a test stops at a failed ASSERT, so a hook set there cannot reach the next
    // test.
    void TearDown() override
    {
        fbl::testing::SetWritableProbe(nullptr);
        fbl::testing::SetOpenFailure(nullptr);
        fbl::testing::SetCreateVersion(0);
    }
    // The location has to be set before Create, which leaves the library open for the caller. The
    // last smart_ptr released closes it.
    smart_ptr<I_Database> create(const std::string& name)
    {
        auto db = CreateDatabase(1, false);
        db->put_Location(CreateDiskLocation((dir / name).c_str()));
        db->Create();
        return db;
    }
    smart_ptr<I_Database> open(const std::string& name)
    {
        auto db = CreateDatabase(1, false);
        db->put_Location(CreateDiskLocation((dir / name).c_str()));
        db->Open();
        return db;
    }
    qeltest::TempDir dir;
};

// A little of every kind, with bit patterns that a careless store would change.
struct Sample {
    uint64_t u64 = 0xFFFF00010002FFFEull;
    // A quiet NaN with a payload: it would be lost if the float were stored as an SQLite real or
    // compared as a number.
    uint32_t nanBits = 0x7FC01234u;
    // Equal to 0.0 in comparisons, so a lost sign shows just in the sign bit.
    double negZero = -0.0;
    double pi = 3.141592653589793;
    // The explicit length keeps the zero byte in the middle. Three bytes go into a field of eight,
    // so padding is tested too.
    std::string fixed = std::string("\x01\x00\x02", 3);
    std::string blob = std::string("\0\xff\0bytes\0", 9);
};

// Adds sixteen fields, which tests address by name or by their 1-based place in this order.
void makeEveryKind(I_Table* t)
{
    CreateNumericField(t, "bool", kTypeBoolean);
    CreateNumericField(t, "byte", kTypeByte);
    CreateNumericField(t, "short", kTypeShort);
    CreateNumericField(t, "ushort", kTypeUShort);
    CreateNumericField(t, "long", kTypeLong);
    CreateNumericField(t, "ulong", kTypeULong);
    CreateNumericField(t, "llong", kTypeLLong);
    CreateNumericField(t, "ullong", kTypeULLong);
    CreateFloatField(t, "float");
    CreateDoubleField(t, "double");
    CreateNumericField(t, "date", kTypeDate);
    CreateNumericField(t, "time", kTypeTime);
    CreateNumericField(t, "datetime", kTypeDateTime);
    CreateStringField(t, "text", 10);
    PropertyContainer props;
    props.Add(Prop_MaxLen, 8);
    // Fixed-length bytes need a maximum length, and CreateField takes it from the properties.
    CreateField(t, "fixed", kTypeFixedBinary, 0, &props);
    CreateBLOBField(t, "blob", 512);
}

// Fills the record buffer and no more; the caller adds the record. The numbers sit at or near the
// edges of their kinds, such as INT64_MIN and 65535, so a wrong width or sign changes them.
void writeEveryKind(I_Table* t, const Sample& s)
{
    t->SetBlank();
    t->get_Field(String("bool"))->get_Value(forAdd)->put_Boolean(true);
    t->get_Field(String("byte"))->get_Value(forAdd)->put_Byte(200);
    t->get_Field(String("short"))->get_Value(forAdd)->put_Short(-12345);
    t->get_Field(String("ushort"))->get_Value(forAdd)->put_UShort(65535);
    t->get_Field(String("long"))->get_Value(forAdd)->put_Long(-2000000000);
    t->get_Field(String("ulong"))->get_Value(forAdd)->put_ULong(4000000000u);
    t->get_Field(String("llong"))->get_Value(forAdd)->put_LLong(INT64_MIN);
    t->get_Field(String("ullong"))->get_Value(forAdd)->put_ULLong(s.u64);
    float nan;
    // The NaN is built from its bits, since no literal would give this payload.
    std::memcpy(&nan, &s.nanBits, 4);
    t->get_Field(String("float"))->get_Value(forAdd)->put_Float(nan);
    t->get_Field(String("double"))->get_Value(forAdd)->put_Double(s.negZero);
    t->get_Field(String("date"))->get_Value(forAdd)->put_String(String("2021/3/7"));
    t->get_Field(String("time"))->get_Value(forAdd)->put_String(String("13:45:30"));
    t->get_Field(String("datetime"))->get_Value(forAdd)->put_String(String("1999/12/31 23:59:59"));
    t->get_Field(String("text"))->get_Value(forAdd)->put_String(String("Grün\xF0\x9F\x8E\xA8"));
    auto* fixed = dynamic_cast<I_FldBlob*>(t->get_Field(String("fixed")).get());
    fixed->WriteData(s.fixed.data(), s.fixed.size());
    auto* blob = dynamic_cast<I_FldBlob*>(t->get_Field(String("blob")).get());
    blob->WriteData(s.blob.data(), s.blob.size());
}

// Checks the current record; answers the number of mismatches.
int checkEveryKind(I_Table* t, const Sample& s)
{
    // Mismatches are counted instead of expected, because a forked child has to report them
    // through its exit status.
    int bad = 0;
    auto v = [&](const char* name) { return t->get_Field(String(name))->get_Value(forReading); };
    bad += v("bool")->get_Boolean() != true;
    bad += v("byte")->get_Byte() != 200;
    bad += v("short")->get_Short() != -12345;
    bad += v("ushort")->get_UShort() != 65535;
    bad += v("long")->get_Long() != -2000000000;
    bad += v("ulong")->get_ULong() != 4000000000u;
    bad += v("llong")->get_LLong() != INT64_MIN;
    bad += v("ullong")->get_ULLong() != s.u64;
    uint32_t floatBits = 0;
    // Compared as bits, because a NaN is unequal even to itself.
    bad += v("float")->get_Bytes(&floatBits, 4) != 4 || floatBits != s.nanBits;
    const double d = v("double")->get_Double();
    bad += !(d == 0 && std::signbit(d));
    bad += v("date")->get_String().utf8() != "2021/3/7";
    bad += v("time")->get_String().utf8() != "13:45:30";
    bad += v("datetime")->get_String().utf8() != "1999/12/31 23:59:59";
    bad += v("text")->get_String().utf8() != "Grün\xF0\x9F\x8E\xA8";
    char fixed[16] = {};
    auto* f = dynamic_cast<I_FldBlob*>(t->get_Field(String("fixed")).get());
    // Three bytes were written, and eight come back, the last five zero.
    bad += f->get_DataSize() != 8 || f->ReadData(fixed, sizeof fixed) != 8 ||
           std::string(fixed, 8) != s.fixed + std::string(5, '\0');
    auto* b = dynamic_cast<I_FldBlob*>(t->get_Field(String("blob")).get());
    std::string blob(b->get_DataSize(), '\0');
    bad += b->ReadData(blob.data(), blob.size()) != s.blob.size() || blob != s.blob;
    return bad;
}

// The inner block closes the library, so the second half reads from the file and not from the
// record buffer left by the writer.
TEST_F(Fbl, EveryKindIsWrittenAndReadBackByteForByte)
{
    Sample s;
    {
        auto db = create("kinds.vdb");
        auto t = db->CreateTable("Kinds");
        makeEveryKind(t.get());
        writeEveryKind(t.get(), s);
        EXPECT_EQ(t->AddRecord(), 1u);
        db->Close();
    }
    auto db = open("kinds.vdb");
    auto t = db->get_Table(String("Kinds"));
    ASSERT_TRUE(t);
    ASSERT_EQ(t->get_FieldCount(), 16u);
    ASSERT_TRUE(t->put_RecID(1));
    EXPECT_EQ(checkEveryKind(t.get(), s), 0);
    // Just one record was added, and an id without a record answers false.
    EXPECT_FALSE(t->put_RecID(2));
}

TEST_F(Fbl, ALibraryWrittenByOneProcessOpensInAnother)
{
    Sample s;
    {
        auto db = create("shared.vdb");
        auto t = db->CreateTable("Kinds");
        makeEveryKind(t.get());
        writeEveryKind(t.get(), s);
        t->AddRecord();
        // The library is flushed and released before the fork, because an open SQLite connection
        // must not be carried into a child process.
        t->Flush();
    } // the last release closes it
    const std::string path = dir / "shared.vdb";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int bad = 1;
        try {
            auto db = CreateDatabase(1, false);
            db->put_Location(CreateDiskLocation(path.c_str()));
            db->Open();
            auto t = db->get_Table(String("Kinds"));
            // Mismatches stay far below 100, so 100 can stand for a missing table or record and
            // 101 for an exception.
            bad = t && t->put_RecID(1) ? checkEveryKind(t.get(), s) : 100;
        } catch (...) {
            bad = 101;
        }
        // An exit status keeps 8 bits, so a count of 256 would read as success without the cap.
        // _exit ends the child without running destructors, which would otherwise remove the
        // directory the parent still uses.
        _exit(bad > 120 ? 120 : bad);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit status to compare.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "mismatches in the other process";
}

TEST_F(Fbl, UnservedKindsAndBadNamesAreRefused)
{
    auto db = create("refuse.vdb");
    auto t = db->CreateTable("T");
    for (int kind : {0, 1, 6, 7, 14, 15, 20, 22, 24, 99}) {
        PropertyContainer props;
        // The length is given so that a refusal comes from the kind and not from a missing
        // property.
        props.Add(Prop_MaxLen, 4);
        EXPECT_THROW(
            CreateField(t.get(), "k" + std::to_string(kind), static_cast<VALUE_TYPE>(kind), 0, &props),
            xException)
            << kind;
    }
    // A text is a served kind, but not one the numeric call takes.
    EXPECT_THROW(CreateNumericField(t.get(), "s", kTypeString), xException);
    EXPECT_THROW(CreateField(t.get(), "fixed", kTypeFixedBinary, 0, nullptr), xException);
    CreateNumericField(t.get(), "a", kTypeLong);
    // Written out as try and catch because the error code matters, not just the exception.
    try {
        CreateNumericField(t.get(), "a", kTypeLong);
        FAIL() << "a duplicate name was taken";
    } catch (const xException& e) {
        EXPECT_EQ(e.get_ErrorCode(), kErrBadName);
    }
    // The field "a" stands alone, so the refused calls left nothing behind.
    EXPECT_EQ(t->get_FieldCount(), 1u);
    EXPECT_THROW(db->CreateTable("T"), xException);
    // Fixed-length bytes within the table's bound.
    PropertyContainer big;
    // Sixteen fields of the largest length are taken together; the seventeenth goes over the
    // table's total.
    big.Add(Prop_MaxLen, kMaxFieldLength);
    for (int i = 0; i < 16; ++i)
        CreateField(t.get(), "big" + std::to_string(i), kTypeFixedBinary, 0, &big);
    EXPECT_THROW(CreateField(t.get(), "one too many", kTypeFixedBinary, 0, &big), xException);
}

TEST_F(Fbl, ACatalogueBeyondTheBoundsIsRefused)
{
    {
        auto db = create("bounds.vdb");
        db->CreateTable("T");
    }
    // A raw connection can write catalogue rows that the library's own calls would refuse.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "bounds.vdb").c_str(), &raw), SQLITE_OK);
    // A catalogue that claims 4000 fixed-length fields of a megabyte each.
    ASSERT_EQ(sqlite3_exec(raw,
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
                           "INSERT INTO qel_fields(table_id, name, kind, flags, maxlen, segment) "
                           "SELECT 1, 'f' || i, 21, 0, 1048576, 0 FROM n",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    // The rows claim about 4 GB in all, so the sizes have to be checked on opening, before a
    // record buffer is made from them.
    try {
        open("bounds.vdb");
        FAIL() << "the catalogue was taken";
    } catch (const xException& e) {
        EXPECT_EQ(e.get_ErrorCode(), kErrBadFile);
    }
}

TEST_F(Fbl, RecordIdsStartAtOneAndAreNeverReused)
{
    {
        auto db = create("ids.vdb");
        auto t = db->CreateTable("T");
        CreateNumericField(t.get(), "n", kTypeLong);
        for (int i = 1; i <= 3; ++i) {
            t->SetBlank();
            t->get_Field(1)->get_Value(forAdd)->put_Long(i);
            EXPECT_EQ(t->AddRecord(), static_cast<REC_ID>(i));
        }
        // Removing the two highest ids is the real case: the largest id plus one would now give 2,
        // yet the next record gets 4.
        t->DeleteRecord(3);
        t->DeleteRecord(2);
        EXPECT_EQ(t->get_RecordCount(), 1u);
        t->SetBlank();
        EXPECT_EQ(t->AddRecord(), 4u);
        // A null set stands for all records.
        t->DeleteRecords(nullptr);
        EXPECT_EQ(t->get_RecordCount(), 0u);
        EXPECT_TRUE(t->SelectAllRecords().IsEmpty());
        db->Close();
    }
    auto db = open("ids.vdb");
    auto t = db->get_Table(String("T"));
    t->SetBlank();
    // The table is empty when the library opens, so 5 can come just from a counter kept in the
    // file.
    EXPECT_EQ(t->AddRecord(), 5u);
    SetIterator it(t->SelectAllRecords());
    // Id 0 belongs to no record, so the iterator can use it to mark the end.
    EXPECT_EQ(it.First(), 5u);
    EXPECT_EQ(it.Next(), 0u);
}

TEST_F(Fbl, SetsLimitsAndIntersections)
{
    BitSet bits;
    // Added out of order; a BitSet gives its ids back ascending.
    for (REC_ID id : {9u, 2u, 5u, 7u})
        bits.Append(id);
    bits.Append(0); // never a member
    EXPECT_EQ(bits.get_Count(), 4u);
    EXPECT_FALSE(bits.IsMember(0));
    bits.Remove(7);
    EXPECT_EQ(bits.Ids(), (std::vector<REC_ID>{2, 5, 9}));

    // The limit of 2 keeps the first two ids and is also the capacity, so the Append below finds
    // no room.
    ArraySet limited(bits, 2);
    EXPECT_EQ(limited.Ids(), (std::vector<REC_ID>{2, 5}));
    EXPECT_FALSE(limited.Append(9)); // full
    ArraySet order(4);
    for (REC_ID id : {9u, 3u, 5u, 2u})
        EXPECT_TRUE(order.Append(id));
    ArraySet copy(order);
    // Places count from 1, and 0 means not found: in 9, 3, 5, 2 the id 5 is third. get_ItemAt
    // likewise answers 0 beyond the end.
    EXPECT_EQ(copy.FindIndex(5), 3u);
    EXPECT_EQ(copy.FindIndex(4), 0u);
    EXPECT_EQ(copy.get_ItemAt(1), 9u);
    EXPECT_EQ(copy.get_ItemAt(5), 0u);
    // In this set's order, not the other's.
    EXPECT_EQ(order.Intersection(ArraySet(bits)).Ids(), (std::vector<REC_ID>{9, 5, 2}));
    EXPECT_EQ(ArraySet(bits).Intersection(order).Ids(), (std::vector<REC_ID>{2, 5, 9}));
    ArraySet roomy(100);
    roomy.Append(1);
    // Tune shrinks the capacity from 100 to the one id held.
    roomy.Tune();
    EXPECT_EQ(roomy.get_Capacity(), 1u);
    EXPECT_TRUE(BitSet().IsEmpty());
    // Ids far apart cost only their own room.
    BitSet far;
    // A flat bitmap up to this id would take 500 MB. Adding 3 twice also shows that a duplicate is
    // kept once.
    far.Append(4000000000u);
    far.Append(3);
    far.Append(3);
    EXPECT_EQ(far.Ids(), (std::vector<REC_ID>{3, 4000000000u}));
    EXPECT_EQ(far.get_MaxId(), 4000000000u);
}

TEST_F(Fbl, SortsByUnsignedDateAndFoldedText)
{
    auto db = create("sort.vdb");
    auto t = db->CreateTable("T");
    auto u = CreateNumericField(t.get(), "u", kTypeULLong);
    auto d = CreateNumericField(t.get(), "d", kTypeDate);
    auto s = CreateStringField(t.get(), "s", 40);
    struct Row {
        uint64_t u;
        const char* date;
        const char* text;
    };
    // Ids follow the row order from 1 to 4. Rows 1 and 3 have the top bit set and rows 2 and 4 are
    // equal, so the sort by u shows both signedness and ties.
    const Row rows[] = {
        {0xFFFFFFFFFFFFFFFFull, "2021/3/7", "ébène"},
        {1, "999/12/31", "Zebra"},
        {0x8000000000000000ull, "2021/12/1", "apple"},
        {1, "2021/10/2", "Eben"},
    };
    for (const Row& r : rows) {
        t->SetBlank();
        u->get_Value(forAdd)->put_ULLong(r.u);
        d->get_Value(forAdd)->put_String(String(r.date));
        s->get_Value(forAdd)->put_String(String(r.text));
        t->AddRecord();
    }
    const BitSet all = t->SelectAllRecords();
    // Unsigned: the high bit is not a sign; ties by record id.
    EXPECT_EQ(t->Sort(all, u.get()).Ids(), (std::vector<REC_ID>{2, 4, 3, 1}));
    // Descending turns the values round but not the ties: 2 still comes before 4.
    EXPECT_EQ(t->Sort(all, u.get(), false).Ids(), (std::vector<REC_ID>{1, 3, 2, 4}));
    // Dates as dates ("999/..." before "2021/...", October before December).
    EXPECT_EQ(t->Sort(all, d.get()).Ids(), (std::vector<REC_ID>{2, 1, 4, 3}));
    // Text: collated at the default strength (letters before case and
    // accents), then folded at strength 0 after a locale is set.
    EXPECT_EQ(t->Sort(all, s.get()).Ids(), (std::vector<REC_ID>{3, 4, 1, 2}));
    // By bytes, "Eben" and "Zebra" would precede "apple" and "ébène" would come last; folding
    // gives apple, eben, ebene, zebra.
    s->put_LocaleName(String("fr"));
    s->put_Attribute(I_Localizable::kAttributeStrength, 0);
    EXPECT_EQ(t->Sort(all, s.get()).Ids(), (std::vector<REC_ID>{3, 4, 1, 2}));
    // Sorting orders the members of the given set and brings in no other record.
    BitSet some;
    some.Append(1);
    some.Append(2);
    EXPECT_EQ(t->Sort(some, s.get()).Ids(), (std::vector<REC_ID>{1, 2}));
}

// Strengths other than 0 compare, sort and match through ICU's collator:
// accents weigh before case, and strength 1 ignores case; the records'
// order plays no part but for ties, which keep it.
TEST_F(Fbl, TextAtTheOtherStrengthsFollowsTheCollator)
{
    // One word in six spellings of accent and case, so that each strength has something to tell
    // apart or to ignore.
    const std::vector<std::string> names = {"côté", "Côte", "cote", "coté", "côte", "Cote"};
    int file = 0;
    // Running both insertion orders shows which part of a result comes from the collator and which
    // from the record ids.
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "reversed" : "in order");
        auto db = create("collated" + std::to_string(file++) + ".vdb");
        auto t = db->CreateTable("T");
        auto s = CreateStringField(t.get(), "s", 40);
        std::vector<std::string> added = names;
        if (reversed)
            std::reverse(added.begin(), added.end());
        for (const std::string& name : added) {
            t->SetBlank();
            s->get_Value(forAdd)->put_String(String(name));
            t->AddRecord();
        }
        // Turns ids back into names; record ids start at 1 and the vector at 0.
        const auto namesOf = [&](const std::vector<REC_ID>& ids) {
            std::vector<std::string> out;
            for (REC_ID id : ids)
                out.push_back(added.at(id - 1));
            return out;
        };
        const auto find = [&](const char* text, bool like) {
            // A copy of the field's value has the right kind and length for a search, and changing
            // it leaves the record buffer alone.
            auto probe = s->get_Value()->Copy();
            probe->put_String(String(text));
            return namesOf((like ? s->FindLike(*probe, u'\\') : s->FindValue(*probe)).Ids());
        };
        const BitSet all = t->SelectAllRecords();
        const std::vector<std::string> collated = {"cote", "Cote", "coté", "côte", "Côte", "côté"};
        // Strength 15 falls to the identical level. At all three strengths the six names differ,
        // so one expected order serves both insertion orders.
        for (const auto& [locale, strength] :
             {std::pair{"", 3}, std::pair{"en_EN", 2}, std::pair{"fr_FR", 15}}) {
            SCOPED_TRACE(strength);
            s->put_LocaleName(String(locale));
            s->put_Attribute(I_Localizable::kAttributeStrength, strength);
            EXPECT_EQ(namesOf(t->Sort(all, s.get()).Ids()), collated);
            // No two names tie at these strengths, so descending is the exact mirror.
            EXPECT_EQ(namesOf(t->Sort(all, s.get(), false).Ids()),
                      std::vector<std::string>(collated.rbegin(), collated.rend()));
            EXPECT_EQ(find("cote", false), std::vector<std::string>{"cote"});
            EXPECT_EQ(find("COTE", false), std::vector<std::string>{});
            // Case and accent both count: "cote" fails on the C and "Côte" on the ô.
            EXPECT_EQ(find("Cot%", true), std::vector<std::string>{"Cote"});
        }
        s->put_LocaleName(String("en_EN"));
        s->put_Attribute(I_Localizable::kAttributeStrength, 1);
        // At strength 1, "cote" ties with "Cote" and "côte" with "Côte". Ties keep record order,
        // so those pairs swap when the insertion order is reversed.
        const std::vector<std::string> secondary =
            reversed ? std::vector<std::string>{"Cote", "cote", "coté", "côte", "Côte", "côté"}
                     : std::vector<std::string>{"cote", "Cote", "coté", "Côte", "côte", "côté"};
        EXPECT_EQ(namesOf(t->Sort(all, s.get()).Ids()), secondary);
        // Found ids come in record order, which differs between the two runs, so the names are
        // sorted before comparing.
        std::vector<std::string> found = find("COTE", false);
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, (std::vector<std::string>{"Cote", "cote"}));
        found = find("Cot%", true);
        std::sort(found.begin(), found.end());
        // "coté" matches because its é falls under the run; "côte" does not, since ô differs from
        // o at this strength.
        EXPECT_EQ(found, (std::vector<std::string>{"Cote", "cote", "coté"}));
        db->Close();
    }
}

TEST_F(Fbl, FindByValueAndLikeWithAccentAndEscape)
{
    {
        auto db = create("find.vdb");
        auto t = db->CreateTable("T");
        auto s = CreateStringField(t.get(), "s", 40);
        PropertyContainer props;
        props.Add(Prop_MaxLen, 4);
        auto f = CreateField(t.get(), "f", kTypeFixedBinary, 0, &props);
        const char* texts[] = {"Crème 100%", "creme 100 percent", "CRÈME", "100% Rouge", "rouge"};
        for (const char* text : texts) {
            t->SetBlank();
            s->get_Value(forAdd)->put_String(String(text));
            // Stores the first two bytes of each text, padded to four: "Cr", "cr", "CR", "10" and
            // "ro".
            f->get_Value(forAdd)->put_Bytes(text, 2);
            t->AddRecord();
        }
        auto pattern = s->get_Value()->Copy();
        pattern->put_String(String("creme%"));
        EXPECT_EQ(s->FindLike(*pattern, u'\\').Ids(), (std::vector<REC_ID>{2})); // strength 3: exact
        s->put_LocaleName(String("fr_FR"));
        // From here on text is folded, so the same pattern also takes "Crème 100%" and "CRÈME".
        s->put_Attribute(I_Localizable::kAttributeStrength, 0);
        EXPECT_EQ(s->FindLike(*pattern, u'\\').Ids(), (std::vector<REC_ID>{1, 2, 3}));
        // The matcher sees %100\%%, that is any run, 100, a literal percent sign and any run.
        // "creme 100 percent" has a blank after 100 and drops out.
        pattern->put_String(String("%100\\%%"));
        EXPECT_EQ(s->FindLike(*pattern, u'\\').Ids(), (std::vector<REC_ID>{1, 4}));
        // The underscore takes exactly one character, so "100% Rouge" is too long to match.
        pattern->put_String(String("_ouge"));
        EXPECT_EQ(s->FindLike(*pattern, u'\\').Ids(), (std::vector<REC_ID>{5}));
        BitSet selection;
        selection.Append(2);
        selection.Append(3);
        pattern->put_String(String("crème"));
        // FindValue compares the whole text, so the two longer "creme" records are not found.
        EXPECT_EQ(s->FindValue(*pattern).Ids(), (std::vector<REC_ID>{3}));
        EXPECT_EQ(s->FindValue(*pattern, &selection).Ids(), (std::vector<REC_ID>{3}));
        // A shorter search value for fixed-length bytes is zero-padded.
        auto probe = f->get_Value()->Copy();
        // The value becomes "CR" and two zero bytes. Bytes are compared without folding, so "Cr"
        // and "cr" do not match.
        probe->put_Bytes("CR", 2);
        EXPECT_EQ(f->FindValue(*probe).Ids(), (std::vector<REC_ID>{3}));
        db->Close();
    }
    // The locale and strength stay set with the field.
    auto db = open("find.vdb");
    auto s = db->get_Table(String("T"))->get_Field(String("s"));
    EXPECT_EQ(s->get_LocaleName().utf8(), "fr_FR");
    EXPECT_EQ(s->get_Attribute(I_Localizable::kAttributeStrength), 0);
}

TEST_F(Fbl, TextIsCutAtACharacterBoundaryAndBlankIsZero)
{
    auto db = create("text.vdb");
    auto t = db->CreateTable("T");
    auto s = CreateStringField(t.get(), "s", 3);
    makeEveryKind(t.get());
    t->SetBlank();
    // The limit counts characters, not bytes: three characters are kept here in 2 + 4 + 1 = 7
    // bytes.
    s->get_Value(forAdd)->put_String(String("ä\xF0\x9F\x8E\xA8xyz"));
    EXPECT_EQ(s->get_Value()->get_String().utf8(), "ä\xF0\x9F\x8E\xA8x");
    t->AddRecord();
    ASSERT_TRUE(t->put_RecID(1));
    // Starts at 2 to pass over the text field, which was given a value; the other sixteen were
    // left blank.
    for (uint32_t i = 2; i <= t->get_FieldCount(); ++i) {
        auto f = t->get_Field(i);
        I_Value* v = f->get_Value();
        // Blank and null are different states, and SetBlank gives the first.
        EXPECT_FALSE(f->get_IsNull()) << i;
        switch (f->get_Type()) {
        case kTypeDate:
            EXPECT_EQ(v->get_String().utf8(), "0/0/0");
            break;
        case kTypeTime:
            EXPECT_EQ(v->get_String().utf8(), "0:0:0");
            break;
        case kTypeDateTime:
            EXPECT_EQ(v->get_String().utf8(), "0/0/0 0:0:0");
            break;
        case kTypeString:
        case kTypeBLOB:
            EXPECT_EQ(v->get_ByteLength(), 0u);
            break;
        case kTypeFixedBinary:
            // Zero bytes are valid text, so all eight come back.
            EXPECT_EQ(v->get_String().utf8(), std::string(8, '\0'));
            break;
        default:
            EXPECT_EQ(v->get_ULLong(), 0u) << i;
            break;
        }
    }
    // Month 13 is outside the range of 0 to 12 that packDate takes.
    EXPECT_THROW(t->get_Field(String("date"))->get_Value(forUpdate)->put_String(String("2021/13/1")),
                 xException);
    // The numbers are fine, but "-" is not the time separator, so no parts are found.
    EXPECT_THROW(t->get_Field(String("time"))->get_Value(forUpdate)->put_String(String("12-00-00")),
                 xException);
}

TEST_F(Fbl, RenameKeepsDataAndDropRemoves)
{
    {
        auto db = create("rename.vdb");
        auto t = db->CreateTable("T");
        auto a = CreateNumericField(t.get(), "a", kTypeLong);
        auto b = CreateStringField(t.get(), "b", 20);
        t->SetBlank();
        a->get_Value(forAdd)->put_Long(42);
        b->get_Value(forAdd)->put_String(String("keep"));
        t->AddRecord();
        a->put_Name(String("renamed"));
        // A rename has to respect the same uniqueness as a new field.
        EXPECT_THROW(b->put_Name(String("renamed")), xException);
        // The smart_ptr still holds the field object after the drop, but it no longer has a value
        // to give.
        t->DropField(b.get());
        EXPECT_THROW(b->get_Value(), xException); // detached
        auto gone = db->CreateTable("Gone");
        db->DropTable(gone.get());
        db->Close();
    }
    auto db = open("rename.vdb");
    EXPECT_FALSE(db->get_Table(String("Gone")));
    EXPECT_EQ(db->get_TableCount(), 1u);
    auto t = db->get_Table(String("T"));
    ASSERT_EQ(t->get_FieldCount(), 1u);
    EXPECT_EQ(t->get_Field(1)->get_Name().utf8(), "renamed");
    // The record kept its id and its number through the rename and the loss of the other column.
    ASSERT_TRUE(t->put_RecID(1));
    EXPECT_EQ(t->get_Field(1)->get_Value()->get_Long(), 42);
}

TEST_F(Fbl, CloneCopiesSchemaAndRecords)
{
    auto db = create("source.vdb");
    auto t = db->CreateTable("T");
    auto a = CreateNumericField(t.get(), "a", kTypeLong);
    t->SetBlank();
    a->get_Value(forAdd)->put_Long(7);
    t->AddRecord(); // not flushed: the clone commits first
    db->Clone(CreateDiskLocation((dir / "copy.vdb").c_str()), 1);
    // A second argument of 0 is refused, where 1 was taken above.
    EXPECT_THROW(db->Clone(CreateDiskLocation((dir / "copy2.vdb").c_str()), 0), xException);
    auto copy = open("copy.vdb");
    auto ct = copy->get_Table(String("T"));
    ASSERT_TRUE(ct);
    EXPECT_EQ(ct->get_RecordCount(), 1u);
    ASSERT_TRUE(ct->put_RecID(1));
    EXPECT_EQ(ct->get_Field(String("a"))->get_Value()->get_Long(), 7);
    EXPECT_EQ(GetDatabaseVersion(CreateDiskLocation((dir / "copy.vdb").c_str())), kFormatVersion);
    // Looks for working files by their name part ".tmp-"; neither the clone nor the refused call
    // may leave one.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << entry.path();
}

TEST_F(Fbl, NewFilesGetTheUsualModeAndReplacedOnesKeepTheirs)
{
    // The mode of a new file depends on the process's umask, so it is fixed for the test: 0666
    // without 022 is 0644. The old mask is put back at the end.
    const mode_t mask = ::umask(022);
    auto db = create("mode.vdb");
    struct stat st;
    ASSERT_EQ(::stat((dir / "mode.vdb").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    // Clone may replace an existing file, unlike Create. The mode 0640 differs from what a new
    // file would get, so keeping it is visible.
    const std::string copy = dir.write("copy.vdb", "an older file in the clone's place");
    ASSERT_EQ(::chmod(copy.c_str(), 0640), 0);
    db->Clone(CreateDiskLocation(copy.c_str()), 1);
    ASSERT_EQ(::stat(copy.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(GetDatabaseVersion(CreateDiskLocation(copy.c_str())), kFormatVersion);
    ::umask(mask);
}

// A new library that cannot be opened once it is in place is taken away:
// the refusal leaves nothing at the location, and a later Create succeeds.
TEST_F(Fbl, ACreateWhoseOpenFailsLeavesNothing)
{
    const std::string target = dir / "library.vdb";
    // Fails opens by the final name and no other, so files under other names still open. The
    // length is tested first because the subtraction would wrap for a shorter path.
    fbl::testing::SetOpenFailure([](const std::string& path) {
        return path.size() >= 11 && path.compare(path.size() - 11, 11, "library.vdb") == 0;
    });
    auto db = CreateDatabase(1, false);
    db->put_Location(CreateDiskLocation(target.c_str()));
    EXPECT_THROW(db->Create(), xException);
    EXPECT_FALSE(db->get_IsOpen());
    // Neither the library nor a working file may remain.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    // The same database object is used again, so the failure must not have left it half open.
    fbl::testing::SetOpenFailure(nullptr);
    db->Create();
    EXPECT_TRUE(db->get_IsOpen());
}

TEST_F(Fbl, CreatingNeverReplacesWhatIsAtTheLocation)
{
    const std::string other = dir.write("taken.vdb", "somebody else's file");
    create("library.vdb")->Close();
    // A link to nowhere looks like a free place to a check that follows links, yet its name is
    // taken.
    ASSERT_EQ(::symlink((dir / "nowhere").c_str(), (dir / "dangling.vdb").c_str()), 0);
    for (const char* name : {"taken.vdb", "library.vdb", "dangling.vdb"}) {
        SCOPED_TRACE(name);
        auto db = CreateDatabase(1, false);
        db->put_Location(CreateDiskLocation((dir / name).c_str()));
        try {
            db->Create();
            ADD_FAILURE() << "created over what was there";
        } catch (const xException& e) {
            // All three cases give the same code, whether the file is foreign, a library or a
            // link, and the message names the path.
            EXPECT_EQ(e.get_ErrorCode(), kErrFileExists);
            EXPECT_NE(std::string(e.what()).find(dir / name), std::string::npos) << e.what();
        }
        EXPECT_FALSE(db->get_IsOpen());
    }
    // The foreign file keeps its bytes and the library still reads as one.
    EXPECT_EQ(qeltest::TempDir::read(other), "somebody else's file");
    EXPECT_EQ(GetDatabaseVersion(CreateDiskLocation((dir / "library.vdb").c_str())), kFormatVersion);
    // Nothing was left beside them.
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        (void)entry;
        ++entries;
    }
    // The three that were put there, so no attempt left a file of its own.
    EXPECT_EQ(entries, 3u);
    // A free place is created as before.
    auto made = create("new.vdb");
    EXPECT_TRUE(made->get_IsOpen());
}

TEST_F(Fbl, VersionIsZeroForOtherFiles)
{
    create("ours.vdb");
    EXPECT_EQ(GetDatabaseVersion(CreateDiskLocation((dir / "ours.vdb").c_str())), 650u);
    // The hook makes Create write an older number, which has to be reported as it stands in the
    // file. TearDown sets it back to 0.
    for (uint32_t v : {599u, 610u}) {
        fbl::testing::SetCreateVersion(v);
        create("old" + std::to_string(v) + ".vdb");
        EXPECT_EQ(
            GetDatabaseVersion(CreateDiskLocation((dir / ("old" + std::to_string(v) + ".vdb")).c_str())), v);
    }
    sqlite3* plain = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "plain.sqlite").c_str(), &plain), SQLITE_OK);
    // The same version number in a plain SQLite file is not enough to pass as a library.
    sqlite3_exec(plain, "CREATE TABLE x(y); PRAGMA user_version=650;", nullptr, nullptr, nullptr);
    sqlite3_close(plain);
    const std::string text =
        dir.write("text.vdb", "just some text, long enough to look like a header........\n");
    // A foreign database, a text and a missing file give version 0 without an exception, while
    // opening them throws.
    for (const std::string& path : {dir / "plain.sqlite", text, dir / "missing.vdb"}) {
        EXPECT_EQ(GetDatabaseVersion(CreateDiskLocation(path.c_str())), 0u) << path;
        auto db = CreateDatabase(1, false);
        db->put_Location(CreateDiskLocation(path.c_str()));
        EXPECT_THROW(db->Open(), xException) << path;
    }
    EXPECT_EQ(GetDatabaseVersion(nullptr), 0u);
}

TEST_F(Fbl, AFileThatCannotBeWrittenOpensIntoAMemoryCopy)
{
    {
        auto db = create("ro.vdb");
        auto t = db->CreateTable("T");
        CreateNumericField(t.get(), "a", kTypeLong);
        t->SetBlank();
        t->AddRecord();
    }
    const std::string path = dir / "ro.vdb";
    // Read after the block has closed the library, so these bytes are final.
    const std::string before = qeltest::TempDir::read(path);
    // The probe stands in for file permissions, which would not stop a test run as root.
    fbl::testing::SetWritableProbe([&](const std::string& p) { return p != path; });
    {
        auto db = open("ro.vdb");
        EXPECT_TRUE(db->get_IsReadOnly());
        // Changes are accepted as usual, including a new table, a record and a Flush, but they go
        // to the copy in memory.
        auto t = db->CreateTable("Descriptor");
        CreateStringField(t.get(), "key", 10);
        t->SetBlank();
        t->get_Field(1)->get_Value(forAdd)->put_String(String("v"));
        EXPECT_EQ(t->AddRecord(), 1u);
        t->Flush();
        EXPECT_EQ(db->get_TableCount(), 2u);
        db->Close();
    }
    // Compared byte for byte, so even a touched header would show.
    EXPECT_EQ(qeltest::TempDir::read(path), before);
    fbl::testing::SetWritableProbe(nullptr);
    auto db = open("ro.vdb");
    EXPECT_FALSE(db->get_IsReadOnly());
    // The table made in the memory copy was gone once that library was closed.
    EXPECT_FALSE(db->get_Table(String("Descriptor")));
}

TEST_F(Fbl, NamesWithQuotesAndSqlAreKeptAsData)
{
    // The quote would end an SQL identifier, the semicolon a statement, and the dashes would hide
    // the rest, so the name survives just if it is quoted or bound properly.
    const std::string evil = "x\"; DROP TABLE qel_fields; --'";
    {
        auto db = create("names.vdb");
        auto t = db->CreateTable(String(evil));
        auto f = CreateStringField(t.get(), String(evil + "]"), 200);
        t->SetBlank();
        f->get_Value(forAdd)->put_String(String("'); DELETE FROM t1; --"));
        t->AddRecord();
        auto pattern = f->get_Value()->Copy();
        // The single quote would end an SQL string literal; here it is an ordinary character that
        // the stored text begins with.
        pattern->put_String(String("'%"));
        EXPECT_EQ(f->FindLike(*pattern, 0).get_Count(), 1u);
        db->Close();
    }
    auto db = open("names.vdb");
    auto t = db->get_Table(String(evil));
    ASSERT_TRUE(t);
    auto f = t->get_Field(String(evil + "]"));
    ASSERT_TRUE(f);
    ASSERT_TRUE(t->put_RecID(1));
    EXPECT_EQ(f->get_Value()->get_String().utf8(), "'); DELETE FROM t1; --");
}

// The callback below captures nothing, so what it sees is left in these two globals.
int gDestroyed = 0;
void* gPointerAtDestruction = nullptr;

TEST_F(Fbl, DestructionCallbackRunsAtTheLastRelease)
{
    // Cleared first so that repeated runs of the test count from zero.
    gDestroyed = 0;
    int marker = 0;
    {
        auto db = create("xtra.vdb");
        I_ForeignPlugin* plugin = db->get_ForeignPlugin();
        plugin->put_Pointer(&marker);
        plugin->put_DestroyCallback([](I_ForeignPlugin* p) {
            ++gDestroyed;
            gPointerAtDestruction = p->get_Pointer();
        });
        smart_ptr<I_Database> second = db;
        auto t = db->CreateTable("T");
        // Releasing one of two references must not run the callback.
        db = nullptr;
        EXPECT_EQ(gDestroyed, 0);
        EXPECT_EQ(second->get_ForeignPlugin()->get_Pointer(), &marker);
    }
    // Exactly once, and with the pointer still readable from within the callback.
    EXPECT_EQ(gDestroyed, 1);
    EXPECT_EQ(gPointerAtDestruction, &marker);
}

TEST_F(Fbl, WritesAreCommittedByFlushAndClose)
{
    auto db = create("txn.vdb");
    auto t = db->CreateTable("T");
    CreateNumericField(t.get(), "a", kTypeLong);
    // Commits the table itself, so the other connection finds t1 with no records.
    t->Flush();
    t->SetBlank();
    t->AddRecord();
    // Counts through a connection of its own, which sees committed data and nothing else. It
    // answers -1 when the query fails, so a missing table is not taken for an empty one.
    auto countElsewhere = [&] {
        sqlite3* other = nullptr;
        sqlite3_open_v2((dir / "txn.vdb").c_str(), &other, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* s = nullptr;
        int n = -1;
        if (sqlite3_prepare_v2(other, "SELECT count(*) FROM t1", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            n = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
        sqlite3_close(other);
        return n;
    };
    // The record has been added but is still in an open transaction.
    EXPECT_EQ(countElsewhere(), 0);
    t->Flush();
    EXPECT_EQ(countElsewhere(), 1);
}

TEST_F(Fbl, InitIsCountedAndNeededAndBadCataloguesAreRefused)
{
    // This pair leaves the count where the environment put it, so the library stays initialised.
    ValentinaInit(0); // a repeated init is harmless
    ValentinaShutDown();
    EXPECT_TRUE(ValentinaIsInitialised());
    {
        auto db = create("bad.vdb");
        auto t = db->CreateTable("T");
        CreateNumericField(t.get(), "a", kTypeLong);
    }
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "bad.vdb").c_str(), &raw), SQLITE_OK);
    // Written past the library, which would refuse to create a field of this kind; opening has to
    // check it again.
    sqlite3_exec(raw, "UPDATE qel_fields SET kind = 99", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    try {
        open("bad.vdb");
        FAIL() << "a field of an unserved kind was loaded";
    } catch (const xException& e) {
        EXPECT_EQ(e.get_ErrorCode(), kErrBadFile);
    }
    fbl::testing::SetOpenFailure([](const std::string&) { return true; });
    EXPECT_THROW(open("bad.vdb"), xException);
}

} // namespace

TEST(FblLifetime, InitAndShutDownAreCountedAndTraced)
{
    qeltest::TempDir dir;
    const std::string trace = (dir.path() / "trace").string();
    // The counters run for the whole process, so the test takes their values first and compares
    // differences.
    const uint64_t inits = fbl::ValentinaInitCalls(), shuts = fbl::ValentinaShutDownCalls();
    const bool before = fbl::ValentinaIsInitialised();
    {
        // The variable is set for this block alone, so the trace covers the two pairs within it.
        qeltest::ScopedEnv env("QEL_FBL_TRACE", trace);
        fbl::ValentinaInit(0x900000);
        fbl::ValentinaInit(0x900000);
        fbl::ValentinaShutDown();
        // Two inits and one shutdown leave at least one init open.
        EXPECT_TRUE(fbl::ValentinaIsInitialised());
        fbl::ValentinaShutDown();
        EXPECT_EQ(fbl::ValentinaIsInitialised(), before);
    }
    // Outside the block this pair is still counted, which makes three, but it adds nothing to the
    // trace.
    fbl::ValentinaInit(0);
    fbl::ValentinaShutDown();
    EXPECT_EQ(fbl::ValentinaInitCalls() - inits, 3u);
    EXPECT_EQ(fbl::ValentinaShutDownCalls() - shuts, 3u);
    std::ifstream in(trace);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "init\ninit\nshutdown\nshutdown\n");
}

namespace {
// Records what a walk hands over. It copies four bytes, so it suits fields of kind long and not
// binary objects, whose value pointer is null.
struct Seen : FBL_ConstFormula {
    std::vector<std::tuple<REC_ID, int32_t, bool>> visits;
    bool DoFormula(REC_ID id, const void* value, bool isNull) override
    {
        int32_t v = 0;
        std::memcpy(&v, value, 4);
        visits.emplace_back(id, v, isNull);
        return true;
    }
};
// Changes values through the pointer and the null flag; ForEach writes back what it finds there.
// Record 2 becomes null so that both ways are tested.
struct Negate : FBL_Formula {
    bool DoFormula(REC_ID id, void* value, bool& isNull) override
    {
        if (id == 2) {
            isNull = true;
            return true;
        }
        int32_t v;
        std::memcpy(&v, value, 4);
        v = -v;
        std::memcpy(value, &v, 4);
        return true;
    }
};
// A binary object is not handed over as a value: the pointer is null and the bytes are read
// through the field while its record is current. The field must be set before the walk.
struct BlobSeen : FBL_ConstFormula {
    I_FldBlob* blob = nullptr;
    std::vector<std::string> data;
    bool DoFormula(REC_ID, const void* value, bool) override
    {
        EXPECT_EQ(value, nullptr);
        std::string bytes(blob->get_DataSize(), '\0');
        blob->ReadData(bytes.data(), bytes.size());
        data.push_back(bytes);
        return true;
    }
};
} // namespace

namespace {
// Every field's value of each visited record: null flag and bytes.
struct Rows : FBL_ConstFormula {
    // Must be set before the walk, since DoFormula reads all fields through the table and ignores
    // the value it is given.
    I_Table* table = nullptr;
    std::vector<std::pair<REC_ID, std::vector<std::string>>> rows;
    bool DoFormula(REC_ID id, const void*, bool) override
    {
        rows.emplace_back(id, valuesOf(table));
        return true;
    }
    // Static, so the same reading serves inside a walk and after put_RecID, and the two results
    // can be compared directly.
    static std::vector<std::string> valuesOf(I_Table* t)
    {
        std::vector<std::string> out;
        for (uint32_t f = 1; f <= t->get_FieldCount(); ++f) {
            I_Value* v = t->get_Field(f)->get_Value(forReading);
            std::string bytes(v->get_ByteLength(), '\0');
            v->get_Bytes(bytes.data(), bytes.size());
            // The prefix keeps a null apart from a blank value, as both have the same bytes.
            out.push_back((v->get_IsNull() ? "null:" : "value:") + bytes);
        }
        return out;
    }
};
} // namespace

// Values that change from record to record between null, long and short
// (texts, fixed bytes, binary objects, numbers), over several chunks: the
// walk hands each record over as making it current reads it.
TEST_F(Fbl, TheRecordWalkGivesEachRecordAsMakingItCurrentDoes)
{
    auto db = create("rows.vdb");
    auto t = db->CreateTable("T");
    makeEveryKind(t.get());
    constexpr int kRecords = 1100;
    for (int i = 1; i <= kRecords; ++i) {
        t->SetBlank();
        for (uint32_t f = 1; f <= t->get_FieldCount(); ++f) {
            I_Value* v = t->get_Field(f)->get_Value(forAdd);
            // Nulls move from field to field with the record number, so a flag or value left over
            // from the record before would show.
            if ((i + int(f)) % 3 == 0) {
                v->SetNull();
            } else if (v->get_Type() == kTypeString || v->get_Type() == kTypeBLOB ||
                       v->get_Type() == kTypeFixedBinary) {
                // Lengths run from 0 to 8 and change each time: the blob field, number 16, gets
                // "bbbbb" in record 1, null in record 2 and "d" in record 3.
                const std::string text((i * 7 + int(f)) % 9, char('a' + i % 26));
                v->put_Bytes(text.data(), text.size());
            } else {
                // Even records get zero and odd ones i * f. Eight bytes are offered to every kind,
                // and put_Bytes takes as many as the kind holds.
                const uint64_t bits = i % 2 ? uint64_t(i) * f : 0;
                v->put_Bytes(&bits, sizeof bits);
            }
        }
        t->AddRecord();
    }
    BitSet some;
    // Uneven steps give the ids 1, 3, 7, 10, 11, 13, 17 and so on, so the walk meets neighbours as
    // well as gaps.
    for (REC_ID id = 1; id <= kRecords; id += (id % 5) + 1)
        some.Append(id);
    for (const BitSet* set : {static_cast<const BitSet*>(nullptr), static_cast<const BitSet*>(&some)}) {
        Rows walked;
        walked.table = t.get();
        // The walk is over field 1, yet the other fields must be current too, since Rows reads
        // them all.
        t->ForEach(t->get_Field(1).get(), walked, set);
        ASSERT_EQ(walked.rows.size(), set ? set->get_Count() : size_t(kRecords));
        for (const auto& [id, values] : walked.rows) {
            ASSERT_TRUE(t->put_RecID(id));
            EXPECT_EQ(values, Rows::valuesOf(t.get())) << "record " << id;
        }
    }
}

TEST_F(Fbl, TheRecordWalkReadsInChunksAndWritesModifiedValuesBack)
{
    auto db = create("walk.vdb");
    auto t = db->CreateTable("T");
    auto n = CreateNumericField(t.get(), "n", kTypeLong);
    auto b = CreateField(t.get(), "b", kTypeBLOB, 0, nullptr);
    constexpr int kRecords = 1300;
    for (int i = 1; i <= kRecords; ++i) {
        t->SetBlank();
        n->get_Value(forAdd)->put_Long(i * 10);
        // Both temporary strings live to the end of the statement, so the pointer is valid during
        // the call.
        dynamic_cast<I_FldBlob*>(b.get())->WriteData(std::to_string(i).data(), std::to_string(i).size());
        t->AddRecord();
    }
    Seen all;
    // Taken just before the walk, so the statements used to fill the table are not counted.
    const uint64_t before = fbl::testing::ReadStatementCount();
    t->ForEach(n.get(), all, nullptr);
    // The set of all records and three chunks of records, not one a record.
    EXPECT_LE(fbl::testing::ReadStatementCount() - before, 5u);
    ASSERT_EQ(all.visits.size(), size_t(kRecords));
    EXPECT_EQ(all.visits[0], std::make_tuple(REC_ID(1), 10, false));
    EXPECT_EQ(all.visits.back(), std::make_tuple(REC_ID(kRecords), kRecords * 10, false));

    BitSet some;
    // Two neighbours and one far away; record 4 is left out on purpose and checked below.
    for (REC_ID id : {2u, 3u, 700u})
        some.Append(id);
    Negate negate;
    // The first walk changes and the second reads again, so the values seen afterwards come from
    // what was written back.
    t->ForEach(n.get(), negate, &some);
    Seen after;
    t->ForEach(n.get(), after, &some);
    ASSERT_EQ(after.visits.size(), 3u);
    EXPECT_EQ(std::get<2>(after.visits[0]), true);
    EXPECT_EQ(after.visits[1], std::make_tuple(REC_ID(3), -30, false));
    EXPECT_EQ(after.visits[2], std::make_tuple(REC_ID(700), -7000, false));
    // A record outside the set keeps its 40.
    ASSERT_TRUE(t->put_RecID(4));
    EXPECT_EQ(n->get_Value()->get_Long(), 40);

    BlobSeen blobs;
    blobs.blob = dynamic_cast<I_FldBlob*>(b.get());
    BitSet two;
    // One id near each end of the table, so the blobs come from records far apart.
    two.Append(5);
    two.Append(1299);
    t->ForEach(b.get(), blobs, &two);
    EXPECT_EQ(blobs.data, (std::vector<std::string>{"5", "1299"}));
    // An empty set visits nothing.
    Seen none;
    // Not the same as a null set, which stands for all records.
    BitSet empty;
    t->ForEach(n.get(), none, &empty);
    EXPECT_TRUE(none.visits.empty());
}
