// Synchronisation by colour against a plain reference: each item's two
// passes run as separate walks of the library through the distance
// formulas, the marked records found by reading the status field, each
// applied in turn. Both run on twin libraries (ties, duplicate colours,
// null colours with stale marks, gradients, an empty library, records
// changed between two synchronisations, a record update that fails) and
// must give the same code, mask, items, record updates in the same order,
// marks and current record.
#include "CDataContainer.h"
#include "CNewDataController.h"
#include "CStConvertColor.h"
#include "CVDFColorDistance.h"
#include "LibraryTestSupport.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NGradient.h"
#include "NXML.h"
#include "TempDir.h"
#include "UColorDelta.h"
#include "UNColoration.h"
#include "USyncNColoration.h"
#include "UVDBDataBase_v3.h"
#include "UVDBFormula_v3.h"
#include "UVDBTable_v3.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The synchronisation as its passes are defined, one walk each.
int16_t referenceSync(CMemoryController* memory, UVDBTable_v3::TablePtr table, NColoration* coloration,
                      unsigned int* mask, double limit)
{
    *mask = 0;
    int colourField = UVDBTable_v3::FindFieldByName(table, "Color", 0);
    if (colourField == 0)
        colourField = UVDBTable_v3::FindFieldByName(table, "Gradient", 0);
    const fbl::smart_ptr<fbl::I_Field> field = UVDBTable_v3::GetField(table, colourField);
    const fbl::smart_ptr<fbl::I_Field> status = UVDBTable_v3::GetStatusField(table);
    int16_t result = 0;
    for (int i = 0, n = coloration->Size(NColoration::kSizeVisible); i < n && result == 0; ++i) {
        NColorationItem* item = coloration->GetAt(unsigned(i));
        NColor lab;
        UNColoration::GetChannelLabNColor(coloration, item, &lab, false);
        char profile[256] = {};
        UVDBTable_v3::GetColorProfileName(table, profile, 256);
        const unsigned char type = UVDBTable_v3::GetFieldType(table, colourField);
        const auto depth = static_cast<unsigned short>(UVDBTable_v3::GetColorDepth(table));
        std::unique_ptr<ColorDistanceFormulaBase> least(CreateCVDFCalcMinColorDistance(
            type, profile, &lab, UColorDelta::sMethod, field, depth, 0, nullptr, limit));
        UVDBFormula_v3::MakeUseFormula(field, least.get(), new fbl::BitSet(table->SelectAllRecords()));
        std::unique_ptr<ColorDistanceFormulaBase> equal(CreateCVDFSelEqualColorDistance(
            type, profile, &lab, UColorDelta::sMethod, least->distance, field, status, depth, 0, nullptr));
        UVDBFormula_v3::MakeUseFormula(field, equal.get(), new fbl::BitSet(table->SelectAllRecords()));
        const std::unique_ptr<fbl::I_Value> marked = status->get_Value(fbl::forReading)->Copy();
        marked->put_Boolean(true);
        const fbl::BitSet found = status->FindValue(*marked);
        bool applied = false;
        for (const fbl::REC_ID id : found.Ids()) {
            if (!table->put_RecID(id))
                continue;
            CDataContainer data(memory, "");
            result =
                USyncNColoration::RegisterToDataContainer(table, unsigned(id), 0, nullptr, &data, nullptr);
            if (result == 0)
                USyncNColoration::DataContainerToColorationItem(&data, item);
            applied = true;
        }
        if (!applied && i < 32)
            *mask |= 1u << unsigned(i);
    }
    return result;
}

std::string xmlOf(NXML xml)
{
    std::ostringstream out;
    EXPECT_TRUE(xml.SaveToStream(out, NXML::kPrettyPrint));
    return out.str();
}

void paint(NColorationItem& item, const unsigned char rgb[3])
{
    const float colour[3] = {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f};
    item.SetGradient(NGradient(256, NColor(NColor::kSpaceRGB, 3, colour), false, nullptr));
}

// How one library and its colorations are made: the same seed makes the
// same twin.
struct Case {
    const char* name;
    int records;
    int duplicateEvery; // every n-th record repeats an earlier colour (0: none)
    int nullEvery;      // every n-th record has no colour
    int markEvery;      // every n-th record is marked before the synchronisation
    bool gradient;      // a "Gradient" field of 8-bit RGB ramps instead of "Color"
    int items;
    double limit;
    int method;
    fbl::REC_ID failingUpdate; // a record whose update fails (0: none)
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

// One library, its colorations and what a synchronisation left.
struct Twin {
    qeltest::TempDir dir;
    UVDBDataBase_v3::DatabasePtr db;
    UVDBDataBase_v3::TablePtr table;
    int nameIndex = 0, colourIndex = 0;
    bool gradient = false;

    Twin() = default;
    Twin(const Twin&) = delete;
    Twin& operator=(const Twin&) = delete;
    ~Twin()
    {
        table = nullptr;
        if (db)
            UVDBDataBase_v3::Close(db);
    }

    void make(const Case& c)
    {
        db = UVDBDataBase_v3::Create((dir / "twin.vdb").c_str());
        ASSERT_TRUE(db);
        table = UVDBDataBase_v3::GetColorTable(db);
        ASSERT_TRUE(UVDBTable_v3::AddPrivateFields(table));
        nameIndex = UVDBTable_v3::AddField(table, "Name", 19, 0, 63);
        gradient = c.gradient;
        colourIndex =
            UVDBTable_v3::AddField(table, gradient ? "Gradient" : "Color", gradient ? 107 : 100, 0, 0);
        ASSERT_GT(colourIndex, 0);
    }
    fbl::REC_ID add(const std::string& name, const unsigned char* rgb)
    {
        UVDBTable_v3::SetBlank(table);
        EXPECT_TRUE(UVDBTable_v3::SetFieldValue(table, nameIndex, fbl::forAdd, name.c_str(), 0));
        setColour(rgb, fbl::forAdd);
        return table->AddRecord();
    }
    void setColour(const unsigned char* rgb, fbl::EValueAccess access)
    {
        if (!rgb) {
            UVDBTable_v3::GetField(table, colourIndex)->get_Value(access)->SetNull();
        } else if (gradient) {
            const float from[3] = {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f};
            const float to[3] = {rgb[2] / 255.0f, rgb[0] / 255.0f, rgb[1] / 255.0f};
            NGradient ramp(256, NColor(NColor::kSpaceRGB, 3, from), false, nullptr);
            ramp.SetColor(255, NColor(NColor::kSpaceRGB, 3, to), 0);
            EXPECT_TRUE(UVDBTable_v3::SetFieldValue(table, colourIndex, access, ramp));
        } else {
            const unsigned char bytes[4] = {rgb[0], rgb[1], rgb[2], 0};
            EXPECT_TRUE(UVDBTable_v3::SetFieldValue(table, colourIndex, access,
                                                    reinterpret_cast<const char*>(bytes), 4));
        }
    }
    void setMark(fbl::REC_ID id, bool mark)
    {
        ASSERT_TRUE(table->put_RecID(id));
        UVDBTable_v3::GetStatusField(table)->get_Value(fbl::forUpdate)->put_Boolean(mark);
        table->UpdateRecord(0);
    }
    // Every record's status byte, in record order.
    std::vector<int> marks()
    {
        std::vector<int> out;
        const fbl::BitSet all = table->SelectAllRecords();
        for (const fbl::REC_ID id : all.Ids()) {
            EXPECT_TRUE(table->put_RecID(id));
            char status = 0;
            UVDBTable_v3::GetFieldValue(table, UVDBTable_v3::GetStatusIndex(table), &status, 1);
            out.push_back(status);
        }
        return out;
    }
};

struct Outcome {
    int16_t code = 0;
    unsigned int mask = 0;
    std::vector<std::string> items;
    std::vector<fbl::REC_ID> updates;
    fbl::REC_ID current = 0;
    std::vector<int> marks;
};

class LibraryByColour : public librarytest::LibraryTest, public ::testing::WithParamInterface<Case> {
protected:
    void TearDown() override
    {
        UColorDelta::sMethod = savedMethod;
        LibraryTest::TearDown();
    }

    // Fills the twin with the case's records and gives the colours drawn
    // for them.
    std::vector<std::vector<unsigned char>> fill(Twin& twin, const Case& c)
    {
        std::mt19937 random(unsigned(c.records * 31 + c.items));
        std::vector<std::vector<unsigned char>> colours;
        for (int r = 1; r <= c.records; ++r) {
            std::vector<unsigned char> rgb = {static_cast<unsigned char>(random() % 256),
                                              static_cast<unsigned char>(random() % 256),
                                              static_cast<unsigned char>(random() % 256)};
            if (c.duplicateEvery && r % c.duplicateEvery == 0 && !colours.empty())
                rgb = colours[random() % colours.size()];
            const bool none = c.nullEvery && r % c.nullEvery == 0;
            const fbl::REC_ID id = twin.add("Record " + std::to_string(r), none ? nullptr : rgb.data());
            if (c.markEvery && r % c.markEvery == 0)
                twin.setMark(id, true);
            colours.push_back(rgb);
        }
        return colours;
    }
    // Items painted with record colours (ties) and colours of their own.
    static std::unique_ptr<NColoration> coloration(const Case& c, unsigned seed,
                                                   const std::vector<std::vector<unsigned char>>& colours)
    {
        std::mt19937 random(seed);
        auto out = std::make_unique<NColoration>();
        for (int i = 0; i < c.items; ++i) {
            auto* item = new NColorationItem();
            unsigned char rgb[3] = {static_cast<unsigned char>(random() % 256),
                                    static_cast<unsigned char>(random() % 256),
                                    static_cast<unsigned char>(random() % 256)};
            if (i % 2 == 0 && !colours.empty())
                std::memcpy(rgb, colours[random() % colours.size()].data(), 3);
            paint(*item, rgb);
            out->PushBack(item, false);
        }
        return out;
    }
    template <typename Sync> Outcome run(Twin& twin, NColoration& colours, const Case& c, Sync sync)
    {
        Outcome out;
        fbl::testing::SetUpdateFailure([&out, &c](fbl::REC_ID id) {
            out.updates.push_back(id);
            return id == c.failingUpdate;
        });
        out.code = sync(&memory, twin.table, &colours, &out.mask, c.limit);
        fbl::testing::SetUpdateFailure(nullptr);
        for (int i = 0; i < colours.Size(NColoration::kSizeVisible); ++i)
            out.items.push_back(xmlOf(colours.GetAt(unsigned(i))->Data()));
        out.current = twin.table->get_RecID();
        out.marks = twin.marks();
        return out;
    }
    static void expectSame(const Outcome& ours, const Outcome& reference, const std::string& what)
    {
        EXPECT_EQ(ours.code, reference.code) << what;
        EXPECT_EQ(ours.mask, reference.mask) << what;
        EXPECT_EQ(ours.items, reference.items) << what;
        EXPECT_EQ(ours.updates, reference.updates) << what;
        EXPECT_EQ(ours.current, reference.current) << what;
        EXPECT_EQ(ours.marks, reference.marks) << what;
    }

    CStConvertColor converter;
    CNewDataController memory;
    int savedMethod = UColorDelta::sMethod;
};

TEST_P(LibraryByColour, GivesWhatTheSeparatePassesGive)
{
    const Case& c = GetParam();
    UColorDelta::sMethod = c.method;
    Twin ours, reference;
    ours.make(c);
    reference.make(c);
    const auto colours = fill(ours, c);
    fill(reference, c);

    auto first = coloration(c, 7, colours), firstCopy = coloration(c, 7, colours);
    const Outcome a = run(ours, *first, c, USyncNColoration::SyncronizeColorationByColor);
    const Outcome b = run(reference, *firstCopy, c, referenceSync);
    expectSame(a, b, "first synchronisation");
    if (c.records > 0 && c.failingUpdate == 0) {
        EXPECT_FALSE(a.updates.empty());
    }

    // Between two synchronisations records change: a nearest colour
    // moves, a record goes, one comes, marks are set by hand.
    for (Twin* twin : {&ours, &reference}) {
        const fbl::BitSet all = twin->table->SelectAllRecords();
        const std::vector<fbl::REC_ID> ids = all.Ids();
        if (ids.size() > 2) {
            ASSERT_TRUE(twin->table->put_RecID(ids[1]));
            const unsigned char moved[3] = {colours[0][0], colours[0][1], colours[0][2]};
            twin->setColour(moved, fbl::forUpdate);
            twin->table->UpdateRecord(0);
            twin->table->DeleteRecord(ids[2]);
            twin->setMark(ids[0], true);
        }
        const unsigned char added[3] = {10, 200, 30};
        twin->add("Added", added);
    }
    auto second = coloration(c, 11, colours), secondCopy = coloration(c, 11, colours);
    expectSame(run(ours, *second, c, USyncNColoration::SyncronizeColorationByColor),
               run(reference, *secondCopy, c, referenceSync), "after the records changed");
}

const Case kCases[] = {
    {"TiesAndDuplicates", 300, 3, 0, 0, false, 40, 16581375.0, 0, 0},
    {"NullColoursKeepStaleMarks", 120, 4, 7, 5, false, 12, 16581375.0, 0, 0},
    {"GradientRamps", 60, 2, 9, 0, true, 6, 16581375.0, 0, 0},
    {"NothingWithinTheLimit", 80, 0, 0, 6, false, 5, 0.5, 0, 0},
    {"EmptyLibrary", 0, 0, 0, 0, false, 4, 16581375.0, 0, 0},
    {"CIE94Textiles", 90, 3, 11, 0, false, 8, 16581375.0, 4, 0},
    {"CMC", 40, 2, 0, 0, false, 4, 16581375.0, 1, 0},
    {"AnUpdateFails", 100, 3, 0, 4, false, 6, 16581375.0, 0, 37},
};

INSTANTIATE_TEST_SUITE_P(Libraries, LibraryByColour, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

} // namespace
