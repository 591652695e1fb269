/*
 * Tests the formulas that measure colour distance over a table. They work in two passes: the first
 * finds the smallest distance from a reference to the stored colours, the second takes that
 * distance as its threshold and marks the records that lie at it. The fixed cases check the
 * results against values worked out by hand for different spaces, depths and gradients. The
 * parameterised ones run the same pair of passes plainly and with shared conversions or records,
 * and require identical bits, marks and updates.
 */
#include "CVDFColorDistance.h"
#include "LibraryTestSupport.h"
#include "NColor.h"
#include "UVDBFormula_v3.h"
#include "UVDBTable_v3.h"
#include "qelTypes.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

using librarytest::LibraryTest;

// Holds the colour field's index and type code, which makeLibrary sets; it has to run before any
// other helper, as they all work on that field.
class ColorDistanceTest : public LibraryTest {
protected:
    // A library with the private fields and one colour field of the code.
    void makeLibrary(unsigned char code)
    {
        // A failed ASSERT leaves only this helper, not the calling test, which goes on with
        // whatever colorIndex holds.
        ASSERT_TRUE(UVDBTable_v3::AddPrivateFields(table));
        colorIndex = UVDBTable_v3::AddField(table, "Color", code, 0, 0);
        ASSERT_GT(colorIndex, 0);
        type = code;
    }
    // Takes the value in its stored layout and full size: four channels even for RGB or Lab, thus
    // 4, 8 or 16 bytes for a colour at 8, 16 or 32 bits.
    fbl::REC_ID addColor(const void* bytes, int size)
    {
        UVDBTable_v3::SetBlank(table);
        EXPECT_TRUE(UVDBTable_v3::SetFieldValue(table, colorIndex, fbl::forAdd, type,
                                                static_cast<const char*>(bytes), size));
        return table->AddRecord();
    }
    fbl::REC_ID addNull()
    {
        UVDBTable_v3::SetBlank(table);
        UVDBTable_v3::GetField(table, colorIndex)->get_Value(fbl::forAdd)->SetNull();
        return table->AddRecord();
    }
    // Built anew on each call, so records added since the last call are included.
    fbl::smart_ptr<fbl::BitSet> all() { return new fbl::BitSet(table->SelectAllRecords()); }
    fbl::smart_ptr<fbl::I_Field> field() { return UVDBTable_v3::GetField(table, colorIndex); }
    // Runs the first pass and returns its result. The initial distance is also a limit: it comes
    // back unchanged when no record lies nearer.
    double minimum(const NColor& reference, int depth, double initial = 2139062400.0, unsigned count = 0,
                   unsigned char* steps = nullptr, fbl::smart_ptr<fbl::BitSet> set = nullptr)
    {
        // The factory takes a pointer to a colour that is not const, so the formula gets a copy
        // that lives as long as it does.
        NColor ref(reference);
        std::unique_ptr<ColorDistanceFormulaBase> f(
            CreateCVDFCalcMinColorDistance(type, nullptr, &ref, NColor::kDE76, field(),
                                           static_cast<unsigned short>(depth), count, steps, initial));
        // A null set means all records here, so a test of a null set has to call MakeUseFormula
        // itself.
        UVDBFormula_v3::MakeUseFormula(field(), f.get(), set ? set : all());
        return f->distance;
    }
    // Runs the second pass, normally with the distance that minimum returned for the same
    // reference, depth and steps; the marks go to the status field.
    void markEqual(const NColor& reference, int depth, double threshold, unsigned count = 0,
                   unsigned char* steps = nullptr)
    {
        NColor ref(reference);
        std::unique_ptr<ColorDistanceFormulaBase> f(CreateCVDFSelEqualColorDistance(
            type, nullptr, &ref, NColor::kDE76, threshold, field(), UVDBTable_v3::GetStatusField(table),
            static_cast<unsigned short>(depth), count, steps));
        UVDBFormula_v3::MakeUseFormula(field(), f.get(), all());
    }
    bool mark(fbl::REC_ID id)
    {
        // Makes the record current, so reading a mark moves the table's position.
        EXPECT_TRUE(table->put_RecID(id));
        return UVDBTable_v3::GetStatusField(table)->get_Value()->get_Boolean();
    }
    void setMark(fbl::REC_ID id, bool value)
    {
        ASSERT_TRUE(table->put_RecID(id));
        UVDBTable_v3::GetStatusField(table)->get_Value(fbl::forUpdate)->put_Boolean(value);
        table->UpdateRecord(0);
    }
    static NColor lab(double L, double a, double b)
    {
        const double v[3] = {L, a, b};
        return NColor(NColor::kSpaceLab, 3, v);
    }

    int colorIndex = 0;
    unsigned char type = 0;
};

TEST_F(ColorDistanceTest, FloatLabMinimumAndTiesAreMarked)
{
    makeLibrary(131); // Lab at 32 bits
    const float at50[4] = {50, 0, 0, 0}, at54[4] = {54, 0, 0, 0}, at55[4] = {55, 0, 0, 0};
    const fbl::REC_ID a = addColor(at50, 16), b = addColor(at54, 16), c = addColor(at55, 16);
    const fbl::REC_ID n = addNull();
    // Both marks are set beforehand for opposite reasons: the null record must keep its mark,
    // while c, at a squared distance of 9, must lose it.
    setMark(n, true);
    setMark(c, true);
    // 2 units of L* from both 50 and 54: squared CIE76 gives 4.
    const double d = minimum(lab(52, 0, 0), 32);
    EXPECT_DOUBLE_EQ(d, 4.0);
    markEqual(lab(52, 0, 0), 32, d);
    EXPECT_TRUE(mark(a));
    EXPECT_TRUE(mark(b));
    EXPECT_FALSE(mark(c));
    // A null colour has no candidates: its mark is neither set nor cleared.
    EXPECT_TRUE(mark(n));
}

TEST_F(ColorDistanceTest, TheInitialDistanceIsALimitAndAnEmptySetKeepsIt)
{
    makeLibrary(131);
    const float at50[4] = {50, 0, 0, 0};
    const fbl::REC_ID a = addColor(at50, 16);
    // The distance is 10 units of L*, squared 100. A limit of 50 is below that and stays, a limit
    // of 200 gives way to 100.
    EXPECT_DOUBLE_EQ(minimum(lab(60, 0, 0), 32, 50.0), 50.0);
    EXPECT_DOUBLE_EQ(minimum(lab(60, 0, 0), 32, 200.0), 100.0);
    EXPECT_DOUBLE_EQ(minimum(lab(60, 0, 0), 32, 7.0, 0, nullptr, new fbl::BitSet()), 7.0);
    // The threshold 50 is the limit, not a distance of any record, so nothing may be marked.
    markEqual(lab(60, 0, 0), 32, 50.0);
    EXPECT_FALSE(mark(a));
    // A null field or set does nothing.
    NColor ref = lab(60, 0, 0);
    // Created directly, since the minimum helper would replace a null set by all records.
    CVDFCalcMinColorDistance32 f(type, nullptr, &ref, 0, field(), 0, nullptr, 3.0);
    UVDBFormula_v3::MakeUseFormula(nullptr, &f, all());
    UVDBFormula_v3::MakeUseFormula(field(), &f, nullptr);
    EXPECT_DOUBLE_EQ(f.distance, 3.0);
}

TEST_F(ColorDistanceTest, SixteenBitColoursAreReadInTheirStoredOrder)
{
    makeLibrary(117); // Lab at 16 bits
    // L 50: 32767.5 -> 32768; a, b neutral (a + 128) x 257.
    const unsigned short near[4] = {32768, 128 * 257, 128 * 257, 0};
    // Added before the near colour, so the minimum has to improve on its first candidate. Byte
    // order shows only in L: 32768 is 0x8000 and would read as 128, about L 0.2, if swapped, while
    // 128 x 257 is 0x8080 either way.
    const unsigned short far[4] = {65535, 128 * 257, 128 * 257, 0};
    addColor(far, 8);
    addColor(near, 8);
    EXPECT_NEAR(minimum(lab(50, 0, 0), 16), 0.0, 1e-4);
}

TEST_F(ColorDistanceTest, GradientStepsAreTheListedOnesAndAColourIsComparedOnce)
{
    makeLibrary(107); // RGB gradients at 8 bits
    auto ramp = std::make_unique<qelTypes::TGradientType8>();
    // Clears the stop flags along with the colours, so that just the two set below count as stops.
    std::memset(ramp.get(), 0, sizeof *ramp);
    for (int i = 0; i < 256; ++i) {
        // Red to white as stored; only the ends are stops.
        ramp->colors[i][0] = 255;
        ramp->colors[i][1] = ramp->colors[i][2] = static_cast<unsigned char>(i);
    }
    ramp->stops[0] = ramp->stops[255] = 255;
    const fbl::REC_ID g = addColor(ramp.get(), sizeof *ramp);
    const double white[3] = {1, 1, 1};
    NColor reference(NColor::kSpaceRGB, 3, white);
    // The reference is given as RGB white and converted, so it matches the ramp's last step, 255,
    // 255, 255.
    reference.Convert(NColor::kSpaceLab);
    EXPECT_NEAR(minimum(reference, 8), 0.0, 1e-3);
    // The nearest listed step to white is 20, stored as 255, 20, 20, a strong red. Its squared
    // distance must exceed 100, that is more than 10 units, which shows that step 255 was left
    // out.
    unsigned char three[3] = {0, 10, 20};
    const double limited = minimum(reference, 8, 2139062400.0, 3, three);
    EXPECT_GT(limited, 100.0);
    // The equal pass marks the gradient at its matching step.
    markEqual(reference, 8, limited, 3, three);
    EXPECT_TRUE(mark(g));
}

TEST_F(ColorDistanceTest, InvertedCmykWhiteIsComparedAsWhite)
{
    makeLibrary(102); // CMYK at 8 bits, stored inverted
    // Stored inverted, 255 means no ink and 0 full ink.
    const unsigned char storedWhite[4] = {255, 255, 255, 255}, storedFull[4] = {0, 0, 0, 0};
    const fbl::REC_ID full = addColor(storedFull, 4);
    const fbl::REC_ID white = addColor(storedWhite, 4);
    const double d = minimum(lab(100, 0, 0), 8);
    EXPECT_LT(d, 100.0);
    // The marks decide this case. Read without inversion, the full-ink record would pass for white
    // and still give a small minimum, but the mark would land on the wrong record.
    markEqual(lab(100, 0, 0), 8, d);
    EXPECT_TRUE(mark(white));
    EXPECT_FALSE(mark(full));
}

TEST_F(ColorDistanceTest, RecordsOfAnotherDepthHaveNoCandidates)
{
    makeLibrary(100);
    const unsigned char red[4] = {255, 0, 0, 0};
    addColor(red, 4);
    // The records hold 8-bit values and the formula is made for 16 bits, so the initial 9 comes
    // back. The next line repeats the search at the right depth to show that the record itself can
    // be measured.
    EXPECT_DOUBLE_EQ(minimum(lab(50, 0, 0), 16, 9.0), 9.0);
    EXPECT_LT(minimum(lab(50, 0, 0), 8), 2139062400.0);
}

// Colours converted once and shared by every pass give the passes' results
// to the last bit: the minimum of each reference and the marks it sets,
// under every method, for 8-bit records of one space, one in three
// repeating an earlier colour (those a shared conversion answers).
class SharedConversionsTest : public ColorDistanceTest, public ::testing::WithParamInterface<int> {};

TEST_P(SharedConversionsTest, GiveTheSameDistancesAndMarks)
{
    makeLibrary(static_cast<unsigned char>(GetParam()));
    // Seeded with the type code, so each parameter gets its own colours and a failure can be
    // repeated.
    std::mt19937 random(static_cast<unsigned>(GetParam()));
    std::vector<uint32_t> values;
    std::vector<fbl::REC_ID> ids;
    for (int i = 0; i < 120; ++i) {
        // The first repeat comes at i = 2, when two values already exist, so the remainder never
        // divides by zero. Of 120 records, 40 are repeats.
        values.push_back(i % 3 == 2 ? values[random() % values.size()] : uint32_t(random()));
        ids.push_back(addColor(&values.back(), 4));
    }
    // Lives across all methods and references, 15 in all, so later searches can be answered from
    // conversions made for earlier ones.
    ColorDistanceConversions shared;
    for (int method = 0; method <= 4; ++method)
        for (int r = 0; r < 3; ++r) {
            // The cast to int comes before the subtraction because the generator's numbers are
            // unsigned: a draw of 30 must give -70, not wrap round to a huge value.
            const NColor reference = lab(double(random() % 100), double(int(random() % 200) - 100),
                                         double(int(random() % 200) - 100));
            double found[2] = {};
            std::vector<bool> marks[2];
            // Pass 0 runs without shared conversions and is the yardstick for pass 1.
            for (int pass = 0; pass < 2; ++pass) {
                ColorDistanceConversions* conversions = pass == 1 ? &shared : nullptr;
                NColor ref(reference);
                std::unique_ptr<ColorDistanceFormulaBase> least(CreateCVDFCalcMinColorDistance(
                    type, nullptr, &ref, method, field(), 8, 0, nullptr, 16581375.0));
                least->ShareConversions(conversions);
                UVDBFormula_v3::MakeUseFormula(field(), least.get(), all());
                found[pass] = least->distance;
                // Each pass marks with its own minimum, so a difference in the last bit of the
                // distance could also show in the marks.
                std::unique_ptr<ColorDistanceFormulaBase> equal(
                    CreateCVDFSelEqualColorDistance(type, nullptr, &ref, method, found[pass], field(),
                                                    UVDBTable_v3::GetStatusField(table), 8, 0, nullptr));
                equal->ShareConversions(conversions);
                UVDBFormula_v3::MakeUseFormula(field(), equal.get(), all());
                for (const fbl::REC_ID id : ids)
                    marks[pass].push_back(mark(id));
            }
            // Compares the bits, which is stricter than ==: 0.0 and -0.0 would count as different.
            EXPECT_EQ(std::memcmp(&found[0], &found[1], sizeof found[0]), 0)
                << "method " << method << ": " << found[0] << " against " << found[1];
            EXPECT_EQ(marks[0], marks[1]) << "method " << method;
            // Some record lies at the minimum, so a run without marks would mean that both passes
            // failed alike.
            EXPECT_NE(std::count(marks[0].begin(), marks[0].end(), true), 0) << "method " << method;
        }
}

// RGB, HSB, CMYK (stored inverted) and Lab colour codes of 8 bits.
INSTANTIATE_TEST_SUITE_P(EightBitSpaces, SharedConversionsTest, ::testing::Values(100, 101, 102, 103));

// Records read once and measured in memory give the separate passes'
// results to the last bit: each reference's minimum, the marks, and the
// records the equal pass writes, in order, under every method; for colours
// and gradients of every depth, one record in three repeating an earlier
// value and one in seven without a value.
class SharedRecordsTest : public ColorDistanceTest, public ::testing::WithParamInterface<int> {
protected:
    // The stored size of the code's values.
    static size_t sizeOf(int code)
    {
        const int depth = code < 114 ? 8 : code < 128 ? 16 : 32;
        // Codes run in blocks of 14 for each depth, seven colours and then seven gradients: 131
        // gives 31 % 14 = 3, a colour, and 135 gives 35 % 14 = 7, a gradient.
        const bool gradient = (code - 100) % 14 >= 7;
        if (gradient)
            return depth == 8    ? sizeof(qelTypes::TGradientType8)
                   : depth == 16 ? sizeof(qelTypes::TGradientType16)
                                 : sizeof(qelTypes::TGradientType32);
        return depth == 8 ? 4 : depth == 16 ? 8 : 16;
    }
    static std::vector<unsigned char> value(int code, std::mt19937& random)
    {
        std::vector<unsigned char> bytes(sizeOf(code));
        if (code >= 128) {
            std::vector<float> floats(bytes.size() / sizeof(float));
            // Floats are drawn from 0 to 1, both ends included, because random bytes could form
            // NaN or infinity, which have no usable distance.
            for (float& f : floats)
                f = float(random() % 1000) / 999.0f;
            std::memcpy(bytes.data(), floats.data(), bytes.size());
        } else {
            for (unsigned char& b : bytes)
                b = static_cast<unsigned char>(random());
        }
        return bytes;
    }
    // What one run leaves behind. marks follows the order of the record list, updates holds the
    // records in the order they were written, and written is the shared object's own account of
    // those writes.
    struct Pass {
        double distance = 0;
        std::vector<bool> marks;
        std::vector<fbl::REC_ID> updates;
        std::vector<std::pair<fbl::REC_ID, bool>> written;
    };
};

TEST_P(SharedRecordsTest, GiveTheSamePassesAsTheWalks)
{
    const int code = GetParam();
    const int depth = code < 114 ? 8 : code < 128 ? 16 : 32;
    makeLibrary(static_cast<unsigned char>(code));
    std::mt19937 random(static_cast<unsigned>(code));
    std::vector<std::vector<unsigned char>> values;
    std::vector<fbl::REC_ID> ids;
    for (int i = 1; i <= 60; ++i) {
        // Tested before the repeats, so 21 and 42, multiples of both 7 and 3, become nulls. That
        // makes 8 nulls and 52 values, 18 of them repeats.
        if (i % 7 == 0) {
            ids.push_back(addNull());
            continue;
        }
        values.push_back(i % 3 == 0 ? values[random() % values.size()] : value(code, random));
        ids.push_back(addColor(values.back().data(), int(values.back().size())));
    }
    unsigned char steps[5] = {0, 3, 128, 200, 255};
    for (const unsigned stepCount : {0u, 5u}) {
        // A new object for each step count. Within one, the first shared pass reads the records,
        // and all ten combinations of method and reference then use that single reading.
        ColorDistanceRecords records;
        for (int method = 0; method <= 4; ++method) {
            // Ties come from the repeated values.
            for (int r = 0; r < 2; ++r) {
                const NColor reference = lab(double(random() % 100), double(int(random() % 200) - 100),
                                             double(int(random() % 200) - 100));
                Pass passes[2];
                for (int shared = 0; shared < 2; ++shared) {
                    Pass& out = passes[shared];
                    NColor ref(reference);
                    std::unique_ptr<ColorDistanceFormulaBase> least(CreateCVDFCalcMinColorDistance(
                        type, nullptr, &ref, method, field(), static_cast<unsigned short>(depth), stepCount,
                        steps, 16581375.0));
                    if (shared) {
                        if (!records.IsRead()) {
                            ASSERT_TRUE(records.Read(*least, all()));
                        }
                        // Takes the place of the walk over the table and leaves its result in the
                        // formula's distance, as the walk does.
                        ASSERT_TRUE(records.Minimum(*least));
                    } else {
                        UVDBFormula_v3::MakeUseFormula(field(), least.get(), all());
                    }
                    out.distance = least->distance;
                    std::unique_ptr<ColorDistanceFormulaBase> equal(CreateCVDFSelEqualColorDistance(
                        type, nullptr, &ref, method, out.distance, field(),
                        UVDBTable_v3::GetStatusField(table), static_cast<unsigned short>(depth), stepCount,
                        steps));
                    if (shared)
                        equal->ShareRecords(&records);
                    // The failure hook serves as a recorder: it notes each record about to be
                    // updated and returns false, so no failure is asked for.
                    fbl::testing::SetUpdateFailure([&out](fbl::REC_ID id) {
                        out.updates.push_back(id);
                        return false;
                    });
                    UVDBFormula_v3::MakeUseFormula(field(), equal.get(), all());
                    // Removed at once, because the hook refers to this run's results, which do not
                    // outlive the loop.
                    fbl::testing::SetUpdateFailure(nullptr);
                    // Called after the plain run too, but only the shared run's list is compared
                    // below.
                    out.written = records.TakeWrittenMarks();
                    for (const fbl::REC_ID id : ids)
                        out.marks.push_back(mark(id));
                }
                const std::string what =
                    "method " + std::to_string(method) + ", steps " + std::to_string(stepCount);
                EXPECT_EQ(std::memcmp(&passes[0].distance, &passes[1].distance, sizeof(double)), 0)
                    << what << ": " << passes[0].distance << " against " << passes[1].distance;
                EXPECT_EQ(passes[0].marks, passes[1].marks) << what;
                // Requires the same records in the same order, which the marks alone would not
                // show.
                EXPECT_EQ(passes[0].updates, passes[1].updates) << what;
                EXPECT_NE(std::count(passes[0].marks.begin(), passes[0].marks.end(), true), 0) << what;
                // An ASSERT, because the loop below uses the same index for both lists.
                ASSERT_EQ(passes[1].written.size(), passes[1].updates.size()) << what;
                for (size_t i = 0; i < passes[1].written.size(); ++i) {
                    EXPECT_EQ(passes[1].written[i].first, passes[1].updates[i]) << what;
                    // The record's position in ids is also its position in marks, which was filled
                    // in that order.
                    const size_t at =
                        size_t(std::find(ids.begin(), ids.end(), passes[1].updates[i]) - ids.begin());
                    EXPECT_EQ(passes[1].written[i].second, bool(passes[1].marks[at])) << what;
                }
            }
        }
    }
}

// Colours and gradients at 8, 16 and 32 bits: RGB, CMYK (stored inverted)
// and Lab.
INSTANTIATE_TEST_SUITE_P(EveryDepth, SharedRecordsTest,
                         ::testing::Values(100, 102, 107, 110, 114, 117, 121, 128, 131, 135, 138));

} // namespace
