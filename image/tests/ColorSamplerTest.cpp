// The colour sampler: its record, source request and routine choice, and the
// method and overprint routines in RGB, Lab and CMYK, byte for byte.

#include "CColorSamplerIF.h"
#include "ColorSamplerTestSupport.h"
#include "ImageTestSupport.h"
#include "FormulaConverter.h"
#include "UColorGradient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>

namespace {

using filtertest::Block;
using qelTypes::TChannelMap;
using qelTypes::TImageRect;
using qelTypes::VRect;
using namespace samplertest;

// Codes for a slot's method. A slot given code 1 in the cases below lays nothing, and kNormal lays
// no colour either, but it still counts as cover over the background.
constexpr int kAdd = 2, kMultiply = 3, kPigment = 4, kCorrosion = 5, kTexture = 6, kNormal = 7;
// Colour space codes. Under version 2 the dispatch test expects -1 for spaces 1 and 4, so only
// these three have routines. kCMYK paints four planes, the other two paint three.
constexpr int kRGB = 0, kCMYK = 2, kLab = 3;

// --- Record, source request and dispatch ---------------------------------------

TEST(ColorSampler, CopiesItsRecordAndAsksForEveryChannel)
{
    Record r(kRGB, 0);
    r.Slot(kMultiply, 0, Flat({1, 2, 3, 4}));
    CColorSamplerIF filter;
    filter.SetFilterData(reinterpret_cast<char*>(&r.d));
    // Changed only after the hand-over. The filter must go on reporting 1, the single slot laid
    // above, which shows that it keeps its own copy of the record and not the caller's pointer.
    r.d.channelCount = 9;
    EXPECT_EQ(filter.Data().channelCount, 1);
    // The address handed out is that of the filter's own copy, which is why the dispatch test
    // below can fill in a record by writing through it.
    EXPECT_EQ(filter.GetFilterDataAddr(), reinterpret_cast<const char*>(&filter.Data()));

    // The fields get different values so that one carried into the wrong place, or left out, shows
    // up in the comparisons below.
    TChannelMap dst{}, src;
    dst.mode = 3;
    dst.composite = 1;
    dst.transparency = 2;
    dst.groups[1] = 5;
    dst.further = 9;
    dst.reserved[0] = 42;
    // Filled with a pattern that none of the expected values share, so a field that
    // CalculateSrcInfo fails to write cannot match by chance.
    std::memset(&src, 0xCD, sizeof src);
    VRect rect{3, 4, 10, 20}, out{};
    int mode = 0;
    ASSERT_EQ(filter.CalculateSrcInfo(&out, &src, &mode, &rect, &dst, 3), 0);
    // Bits 0 to 56 set, one for each of 57 channels. That agrees with the largest channel count,
    // 57, that Filter accepts in the dispatch test.
    const uint64_t all = (uint64_t(1) << 57) - 1;
    EXPECT_EQ(src.composite, all);
    EXPECT_EQ(src.extra, all);
    EXPECT_EQ(src.transparency, 2u);
    EXPECT_EQ(src.groups[1], 5u);
    EXPECT_EQ(src.further, 9u);
    EXPECT_EQ(src.reserved[0], 42);
    EXPECT_EQ(src.mode, 3);
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(std::memcmp(&out, &rect, sizeof rect), 0);
    Block b(2, 2, 1, true);
    // These two entry points answer -1 whatever the record holds here, so the painting goes
    // through Filter and the byte routines.
    EXPECT_EQ(filter.FilterVec(&b.rect, &b.rect, &rect, &rect), -1);
    EXPECT_EQ(filter.FilterMMX(&b.rect, &b.rect, &rect, &rect), -1);
}

// Answers which routine ran.
class Recorder : public CColorSamplerIF {
public:
// Each override answers its own code and touches no pixel, so the value that Filter returns tells
// which routine was picked. The signature must match the base exactly or override will not
// compile.
#define QEL_RECORD(Name, Code)                                                                               \
    int16_t Name(TImageRect*, TImageRect*, VRect*, VRect*) override { return Code; }
    QEL_RECORD(FilterByteV1, 101)
    QEL_RECORD(FilterByteRGBMethodV9, 102)
    QEL_RECORD(FilterByteRGBOverprintV9, 103)
    QEL_RECORD(FilterByteLabMethodV9, 104)
    QEL_RECORD(FilterByteLabOverprintV9, 105)
    QEL_RECORD(FilterByteCMYKMethodV9, 106)
    QEL_RECORD(FilterByteCMYKOverprintV9, 107)
#undef QEL_RECORD
};

// The channel count is judged first: outside 0 to 57 the answer is -50, even for version 1. After
// that version 2 picks by colour space and simulation (0 for the method routine, 1 for overprint),
// with -1 for pairs that have no routine. Versions 0, 1 and 3 go to FilterByteV1 without a look at
// the space, as the row {0, 7, 9, 1, 101} shows.
TEST(ColorSampler, ChoosesTheRoutineByVersionSpaceAndSimulation)
{
    struct Case {
        int32_t version;
        int16_t space;
        int32_t simulation;
        int32_t count;
        int16_t answer;
    } cases[] = {
        {0, 7, 9, 1, 101},  {1, 0, 0, 1, 101},  {3, 0, 0, 1, 101},  {2, 0, 0, 1, 102},  {2, 0, 1, 1, 103},
        {2, 3, 0, 1, 104},  {2, 3, 1, 1, 105},  {2, 2, 0, 1, 106},  {2, 2, 1, 1, 107},  {2, 1, 0, 1, -1},
        {2, 4, 1, 1, -1},   {2, 0, 2, 1, -1},   {2, 3, -1, 1, -1},  {2, 0, 0, 58, -50}, {2, 0, 0, -1, -50},
        {1, 0, 0, 99, -50}, {2, 0, 0, 57, 102}, {2, 0, 0, 0, 102},
    };
    for (const Case& c : cases) {
        Recorder filter;
        // Writes straight into the record inside the filter, so no SetFilterData is needed. The
        // memset that follows makes the four fields set below the only ones that are not zero.
        TColorSamplerData& d = *reinterpret_cast<TColorSamplerData*>(filter.GetFilterDataAddr());
        std::memset(&d, 0, sizeof d);
        d.version = c.version;
        d.colorSpace = c.space;
        d.simulationType = c.simulation;
        d.channelCount = c.count;
        Block b(2, 2, 3, true);
        VRect rect{0, 0, 2, 2};
        EXPECT_EQ(filter.Filter(&b.rect, &b.rect, &rect, &rect), c.answer)
            << c.version << " " << c.space << " " << c.simulation << " " << c.count;
    }
}

// A refused record must give a result other than 0 and leave the destination at its fill of 0x5A,
// so refusal has to come before the first pixel is written.
TEST(ColorSampler, RefusalsLeaveTheDestinationUntouched)
{
    Block design(3, 2, 2, true, 8, 3, 0);
    for (auto tweak : std::vector<std::function<void(Record&)>>{
             [](Record& r) { r.d.colorSpace = 1; }, [](Record& r) { r.d.simulationType = 2; },
             [](Record& r) { r.d.channelCount = 58; }, [](Record& r) { r.d.channelCount = -3; },
             [](Record& r) {
                 // Version 1 does not use the space and simulation choice, yet an impossible count
                 // must stop it too.
                 r.d.version = 1;
                 r.d.channelCount = 58;
             }}) {
        Record r(kRGB, 0);
        r.Slot(kMultiply, 0, Flat({10, 20, 30, 0}));
        tweak(r);
        const Painted p = Paint(r, design, 3);
        EXPECT_NE(p.result, 0);
        for (uint8_t b : p.pixels)
            ASSERT_EQ(b, 0x5A);
    }
    // The routines refuse an impossible count when called directly too.
    Record r(kCMYK, 1);
    // The record is for CMYK overprint, but all six routines below get it. Each must therefore
    // test the count itself, before anything that depends on the colour space.
    r.d.channelCount = 60;
    CColorSamplerIF filter;
    filter.SetFilterData(reinterpret_cast<char*>(&r.d));
    Block out(3, 2, 4, true, 8, 3, 0x5A);
    // VRect runs top, left, bottom, right, while Block takes its width first. This is two rows of
    // three pixels, the same area as the 3 by 2 block.
    VRect rect{0, 0, 2, 3};
    // Called through member pointers to go past Filter, whose own count check would otherwise
    // answer first and hide a routine that lacks one.
    for (auto routine : {&CColorSamplerIF::FilterByteRGBMethodV9, &CColorSamplerIF::FilterByteLabMethodV9,
                         &CColorSamplerIF::FilterByteCMYKMethodV9, &CColorSamplerIF::FilterByteRGBOverprintV9,
                         &CColorSamplerIF::FilterByteLabOverprintV9, &CColorSamplerIF::FilterByteCMYKOverprintV9})
        EXPECT_EQ((filter.*routine)(&design.rect, &out.rect, &rect, &rect), -50);
    for (uint8_t b : out.bytes)
        ASSERT_EQ(b, 0x5A);
}

TEST(ColorSampler, EmptyRectanglesWriteNothing)
{
    Record r(kRGB, 0);
    r.Slot(kMultiply, 0, Flat({10, 20, 30, 0}));
    CColorSamplerIF filter;
    filter.SetFilterData(reinterpret_cast<char*>(&r.d));
    Block design(4, 4, 1, true), out(4, 4, 3, true, 8, 3, 0x5A);
    // The first rectangle has no height (top and bottom both 2), the second no width (left and
    // right both 3). Both count as success with nothing to do, not as a refusal.
    for (VRect rect : {VRect{2, 0, 2, 4}, VRect{0, 3, 4, 3}})
        EXPECT_EQ(filter.Filter(&design.rect, &out.rect, &rect, &rect), 0);
    for (uint8_t b : out.bytes)
        ASSERT_EQ(b, 0x5A);
}

// --- Exact bytes ----------------------------------------------------------------

struct TSlotSpec {
    int method;
    // The design plane that gives this slot its ink value. -1 makes the slot ignored and -2 makes
    // it the background, which reads no plane of its own.
    int channel;
    Table table;
    // 255 lets the ink through at full strength; smaller values weaken it in proportion.
    int transparency = 255;
};

struct TCase {
    std::string name;
    int16_t space;
    int32_t simulation;
    std::vector<TSlotSpec> slots;
    std::vector<uint8_t> values; // the design pixel's planes
    // Its length also sets how many planes the test paints: three for RGB and Lab, four for CMYK.
    std::vector<uint8_t> expected;
    // Runs after the slots are in place, so it may change settings that belong to a slot, such as
    // its curve. It may be empty, and the test checks for that before the call.
    std::function<void(Record&)> tweak = nullptr;
};

// Flat tables hold one colour for all design values, so a case built on them tests the mixing and
// not the lookup. Value 255 still means no ink, whatever the table holds.
const Table kGreen0 = Flat({0, 255, 255, 0});
const Table kYellow = Flat({255, 255, 0, 0});

// Design values run against the ink: 0 is full ink and 255 none. In the Pigment case value 128
// leaves 127 of ink, so the colour 100 over paper gives (100 * 127 + 255 * 128) / 255, about
// 177.8, expected as 178. The expected bytes also fix the integer rounding: Multiply of 200 and
// 100 is 78.4 when divided by 255, yet the byte wanted is 79.
std::vector<TCase> exactCases()
{
    // Entry j is the grey j, so the result shows which entry was looked up: Corrosion at value 100
    // must give 100.
    const Table levels = Levels();
    // Static because the record takes only a raw pointer to a curve, and the tweaks run after this
    // function has returned. It also lets the tweaks name the table without capturing it.
    static const Table inverted = [] {
        Table t(256);
        for (int j = 0; j < 256; ++j)
            t[size_t(j)] = uint8_t(255 - j);
        return t;
    }();
    static const Table constant55(256, 55);
    // Predominance values are weights out of 255. Plain Add of 100 and 200 is 100 + 200 - 255 =
    // 45; a background predominance of 128 goes about halfway from there to 200, giving 122. A
    // foreground predominance of 100 moves 200 towards the product 79 by 100/255, giving 152. The
    // darkest colour is the smaller value per plane: for 200 and 100 it is 100, and a weight of
    // 128 between 79 and 100 gives 90.
    return {
        // RGB, "Methods".
        {"RGB empty", kRGB, 0, {}, {0}, {255, 255, 255}},
        {"Add", kRGB, 0, {{kAdd, 0, kGreen0}, {kAdd, 1, kYellow}}, {0, 0}, {0, 255, 0}},
        {"Multiply", kRGB, 0, {{kMultiply, 0, Flat({200, 200, 200, 0})}, {kMultiply, 1, Flat({100, 100, 100, 0})}},
         {0, 0}, {79, 79, 79}},
        {"ink limit",
         kRGB,
         0,
         {{kMultiply, 0, Flat({200, 200, 200, 0})}, {kMultiply, 1, Flat({100, 100, 100, 0})}},
         {0, 0},
         {200, 200, 200},
         [](Record& r) { r.d.maxInk = 255; }},
        {"no ink lays nothing", kRGB, 0, {{kMultiply, 0, Flat({9, 9, 9, 0})}}, {255}, {255, 255, 255}},
        {"Pigment", kRGB, 0, {{kPigment, 0, Flat({0, 100, 200, 0})}}, {128}, {128, 178, 228}},
        {"Corrosion", kRGB, 0, {{kAdd, 0, Flat({10, 20, 30, 0})}, {kCorrosion, 1, levels}}, {0, 100}, {100, 100, 100}},
        {"background Corrosion on a bare pixel",
         kRGB,
         0,
         {{kCorrosion, -2, Flat({9, 8, 7, 0})}, {kMultiply, 0, Flat({100, 100, 100, 0})}},
         {255},
         {9, 8, 7}},
        {"background Corrosion under ink",
         kRGB,
         0,
         {{kCorrosion, -2, Flat({9, 8, 7, 0})}, {kMultiply, 0, Flat({100, 100, 100, 0})}},
         {0},
         {100, 100, 100}},
        {"background Pigment on a bare pixel", kRGB, 0, {{kPigment, -2, Flat({50, 60, 70, 0})}}, {0}, {50, 60, 70}},
        {"background Pigment by coverage",
         kRGB,
         0,
         {{kPigment, -2, levels}, {kMultiply, 0, Flat({200, 200, 200, 0})}},
         {128},
         {100, 100, 100}},
        {"transparency and support density",
         kRGB,
         0,
         {{kMultiply, 0, levels, 128}},
         {0},
         {155, 155, 155},
         [](Record& r) { r.d.supportDensity = 200; }},
        {"channel curve",
         kRGB,
         0,
         {{kMultiply, 0, levels}},
         {0},
         {255, 255, 255},
         [](Record& r) { r.d.channelCurve[0] = const_cast<uint8_t*>(inverted.data()); }},
        {"global curve before the channel curve",
         kRGB,
         0,
         {{kMultiply, 0, levels}},
         {0},
         {55, 55, 55},
         [](Record& r) {
             // Alone, this curve turns value 0 into 255, which is no ink. Here the global curve
             // wins: 0 becomes 55 and entry 55 is painted. Had the inverted curve been applied to
             // that 55, the result would be 200.
             r.d.channelCurve[0] = const_cast<uint8_t*>(inverted.data());
             r.d.globalCurve = const_cast<uint8_t*>(constant55.data());
         }},
        {"Add with background predominance",
         kRGB,
         0,
         {{kAdd, 0, Flat({100, 100, 100, 0})}, {kAdd, 1, Flat({200, 200, 200, 0})}},
         {0, 0},
         {122, 122, 122},
         [](Record& r) { r.d.backPredominance = 128; }},
        {"Multiply with foreground predominance",
         kRGB,
         0,
         {{kMultiply, 0, Flat({200, 200, 200, 0})}, {kMultiply, 1, Flat({100, 100, 100, 0})}},
         {0, 0},
         {152, 152, 152},
         [](Record& r) { r.d.forePredominance = 100; }},
        {"a plane the block lacks is skipped",
         kRGB,
         0,
         {{kMultiply, 5, Flat({1, 1, 1, 0})}, {kMultiply, 0, Flat({100, 100, 100, 0})}, {kMultiply, 1, kYellow}},
         {0, 0},
         {100, 100, 0}},
        {"ignored and disabled slots",
         kRGB,
         0,
         {{kMultiply, -1, Flat({1, 1, 1, 0})}, {1, 0, Flat({2, 2, 2, 0})}, {kMultiply, 1, Flat({100, 90, 80, 0})}},
         {0, 0},
         {100, 90, 80}},
        {"Normal lays nothing but covers",
         kRGB,
         0,
         {{kCorrosion, -2, Flat({9, 8, 7, 0})}, {kNormal, 0, Flat({1, 1, 1, 0})}},
         {0},
         {255, 255, 255}},
        // Lab, "Methods".
        {"Lab empty", kLab, 0, {}, {0}, {255, 128, 128}},
        {"Lab chroma", kLab, 0, {{kAdd, 0, Flat({200, 0, 128, 0})}, {kAdd, 1, Flat({100, 255, 255, 0})}}, {0, 0},
         {45, 0, 255}},
        {"Lab chroma with predominance",
         kLab,
         0,
         {{kAdd, 0, Flat({200, 160, 128, 0})}, {kAdd, 1, Flat({100, 200, 64, 0})}},
         {0, 0},
         {72, 207, 65},
         [](Record& r) { r.d.backPredominance = 128; }},
        {"Lab background Pigment", kLab, 0, {{kPigment, -2, Flat({100, 200, 50, 0})}}, {0}, {100, 200, 50}},
        // CMYK, "Methods".
        {"CMYK empty", kCMYK, 0, {}, {0}, {255, 255, 255, 255}},
        {"CMYK Multiply",
         kCMYK,
         0,
         {{kMultiply, 0, Flat({200, 150, 100, 50})}, {kMultiply, 1, Flat({100, 100, 100, 100})}},
         {0, 0},
         {79, 59, 40, 20}},
        {"CMYK Pigment", kCMYK, 0, {{kPigment, 0, Flat({0, 100, 200, 255})}}, {128}, {128, 178, 228, 255}},
        // "Production": the darkest colour.
        {"RGB production empty", kRGB, 1, {}, {0}, {255, 255, 255}, [](Record& r) { r.d.darkPredominance = 200; }},
        {"darkest of Add", kRGB, 1, {{kAdd, 0, kGreen0}, {kAdd, 1, kYellow}}, {0, 0}, {0, 255, 0},
         [](Record& r) { r.d.darkPredominance = 255; }},
        {"darkest of Multiply at 128",
         kRGB,
         1,
         {{kMultiply, 0, Flat({200, 200, 200, 0})}, {kMultiply, 1, Flat({100, 100, 100, 0})}},
         {0, 0},
         {90, 90, 90},
         [](Record& r) { r.d.darkPredominance = 128; }},
        {"darkest of Multiply at 255",
         kRGB,
         1,
         {{kMultiply, 0, Flat({200, 200, 200, 0})}, {kMultiply, 1, Flat({100, 100, 100, 0})}},
         {0, 0},
         {100, 100, 100},
         [](Record& r) { r.d.darkPredominance = 255; }},
        {"Corrosion restarts the darkest colour",
         kRGB,
         1,
         {{kAdd, 0, kGreen0}, {kCorrosion, 1, levels}},
         {0, 200},
         {200, 200, 200},
         [](Record& r) { r.d.darkPredominance = 255; }},
        {"CMYK darkest at 128",
         kCMYK,
         1,
         {{kMultiply, 0, Flat({200, 150, 100, 50})}, {kMultiply, 1, Flat({100, 100, 100, 100})}},
         {0, 0},
         {90, 80, 70, 35},
         [](Record& r) { r.d.darkPredominance = 128; }},
        {"Lab production keeps RGB without conversion",
         kLab,
         1,
         {{kMultiply, 0, Flat({1, 2, 3, 4})}, {kMultiply, 1, Flat({5, 6, 7, 8})}},
         {0, 0},
         {79, 79, 79},
         [](Record& r) {
             // Overprint in Lab mixes these RGB tables in place of the slots' own. The expected 79
             // is the product of 200 and 100, and the slot colours 1 to 8 leave no trace in it.
             r.d.channelGradientRGB[0] = r.keep(Flat({200, 200, 200, 0}));
             r.d.channelGradientRGB[1] = r.keep(Flat({100, 100, 100, 0}));
             // Leaves the mixed RGB bytes as they are, so the case needs no colour conversion
             // service.
             r.d.convertToLab = 0;
         }},
    };
}

// Runs the whole table of cases twice, with the design planar and interleaved. All six pixels are
// alike, so a stride or band error shows as a pixel that differs from its neighbours.
TEST(ColorSamplerRoutines, ExactBytesPerMethodOnPlanarAndInterleavedBlocks)
{
    for (const TCase& c : exactCases()) {
        Record r(c.space, c.simulation);
        for (const TSlotSpec& s : c.slots)
            r.Slot(s.method, s.channel, s.table, s.transparency);
        if (c.tweak)
            c.tweak(r);
        const int planes = int(c.expected.size());
        for (bool planar : {true, false}) {
            // Two rows of three pixels, all alike.
            Block design(3, 2, int(c.values.size()), planar);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 3; ++x)
                    for (size_t k = 0; k < c.values.size(); ++k)
                        design.at(x, y, int(k)) = c.values[k];
            // The layout flag is the opposite of the design's, and the two rows are painted in two
            // bands, so the case also covers the step from one band to the next.
            const Painted p = Paint(r, design, planes, !planar, 2);
            ASSERT_EQ(p.result, 0) << c.name;
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(std::vector<uint8_t>(p.pixels.begin() + i * planes, p.pixels.begin() + (i + 1) * planes),
                          c.expected)
                    << c.name << (planar ? " (planar)" : " (interleaved)") << " pixel " << i;
        }
    }
}

TEST(ColorSamplerRoutines, LabChromaOverChromaStaysInsideItsRange)
{
    // Per pixel the first slot lays a = its column, the second n = its row
    // (levels equal the design's values at full transparency and density).
    Block design(256, 256, 2, true);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            design.at(x, y, 0) = uint8_t(x);
            design.at(x, y, 1) = uint8_t(y);
        }
    // Only a varies, with the index. L stays at 128, and b stays at 128, the neutral chroma, so b
    // must come out unchanged however the two inks mix.
    Table chromas(1024);
    for (int j = 0; j < 256; ++j) {
        chromas[size_t(4 * j)] = 128;
        chromas[size_t(4 * j + 1)] = uint8_t(j);
        chromas[size_t(4 * j + 2)] = 128;
    }
    Record r(kLab, 0);
    r.Slot(kAdd, 0, chromas);
    r.Slot(kAdd, 1, chromas);
    const Painted p = Paint(r, design, 3);
    ASSERT_EQ(p.result, 0);
    // Stops at 254 because a value of 255 lays no ink, and the formula below holds only where both
    // slots lay some.
    for (int y = 0; y < 255; ++y)
        for (int x = 0; x < 255; ++x) {
            // The new offset fills the room that the old one leaves.
            const double room = 256.0 - 2 * std::abs(x - 128);
            // For x = 160 and y = 200 the room is 192 and the shift 192 * 72 / 256 = 54, giving
            // 214. The floor matters for negative shifts: x = 100 and y = 101 give -21.09, which
            // must become -22 and so 78, where truncation would give 79.
            const int want = x + int(std::floor(room * (y - 128) / 256.0));
            // Checks the expected value itself: at x = 0 the room is 0, so the second ink cannot
            // push a below the range.
            ASSERT_GE(want, 0);
            ASSERT_LE(want, 255);
            ASSERT_EQ(p.pixels[size_t((y * 256 + x) * 3 + 1)], want) << x << " under " << y;
            ASSERT_EQ(p.pixels[size_t((y * 256 + x) * 3 + 2)], 128);
        }
}

TEST(ColorSamplerRoutines, PigmentBlendsAsTheColourGradientOverEveryColourAndLevel)
{
    // Corrosion lays (v0, v0, v0) from plane 0; Pigment then blends its solid
    // colour over it at the level of plane 1.
    Block design(256, 256, 2, true);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            design.at(x, y, 0) = uint8_t(x);
            design.at(x, y, 1) = uint8_t(y);
        }
    const uint8_t solid[4] = {0, 77, 255, 0};
    Record r(kRGB, 0);
    // Corrosion must come first, as it sets the colour that Pigment blends over. At x = 255 it
    // lays nothing, but the bare paper is 255 as well, so the expected colour below still holds.
    r.Slot(kCorrosion, 0, Levels());
    r.Slot(kPigment, 1, Flat({solid[0], solid[1], solid[2], solid[3]}));
    const Painted p = Paint(r, design, 3, true, 4);
    ASSERT_EQ(p.result, 0);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const uint8_t below[4] = {uint8_t(x), uint8_t(x), uint8_t(x), 0};
            uint8_t want[4];
            // The position is the amount of ink: y = 0 gives 255, the solid colour, and y = 255
            // gives 0, the colour below. The bytes must agree exactly, so a change of rounding in
            // either the routine or the gradient breaks this test.
            UColorGradient::ColorBetween2Colors(solid, below, 255 - y, want, 256);
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(p.pixels[size_t((y * 256 + x) * 3 + k)], want[k]) << x << "," << y << " " << k;
        }
}

// The two records differ only in simulation, and dark predominance is left alone in both, so the
// overprint routine must yield the very bytes of the method routine.
TEST(ColorSamplerRoutines, OverprintWithoutDarkPredominanceIsTheMethodRoutine)
{
    // A fixed seed makes a failure repeatable, since the standard defines the sequence of this
    // generator.
    std::mt19937 random(7);
    for (int16_t space : {int16_t(kRGB), int16_t(kCMYK)}) {
        Block design(23, 17, 6, true);
        for (uint8_t& v : design.bytes)
            v = uint8_t(random());
        Record methods(space, 0), production(space, 1);
        const int kinds[] = {kAdd, kMultiply, kPigment, kCorrosion, kMultiply, kAdd, kPigment};
        for (int s = 0; s < 7; ++s) {
            Table t(1024);
            for (uint8_t& v : t)
                v = uint8_t(random());
            // The first six slots read the design's six planes; the last becomes a background
            // Pigment.
            const int channel = s == 6 ? -2 : s;
            const int transparency = int(random() % 256);
            // The table and the transparency are drawn once and given to both records. Drawing
            // them separately would make the comparison meaningless.
            methods.Slot(kinds[s], channel, t, transparency);
            production.Slot(kinds[s], channel, t, transparency);
        }
        for (Record* r : {&methods, &production}) {
            r->d.backPredominance = 200;
            r->d.forePredominance = 90;
            r->d.supportDensity = 230;
            r->d.maxInk = 700;
        }
        // The paints below also differ in layout flag and band count, so equal pixels show that
        // neither affects the result.
        const int planes = space == kCMYK ? 4 : 3;
        const Painted a = Paint(methods, design, planes, true, 3);
        const Painted b = Paint(production, design, planes, false, 1);
        ASSERT_EQ(a.result, 0);
        ASSERT_EQ(b.result, 0);
        EXPECT_EQ(a.pixels, b.pixels) << space;
    }
}

// --- Textures -------------------------------------------------------------------

// A 3 x 3 tile of RGB texels (10x + 1, 10y + 2, 77).
struct TextureTile {
    // Slots keep only a pointer to this block's rect, so a tile has to outlive the painting. The
    // tests declare it before the record for that reason.
    Block block{3, 3, 3, false};
    TextureTile()
    {
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) {
                // Red tells the column and green the row, so a wrong texel can be identified from
                // its bytes: (21, 2, 77) is column 2 of row 0.
                block.at(x, y, 0) = uint8_t(10 * x + 1);
                block.at(x, y, 1) = uint8_t(10 * y + 2);
                block.at(x, y, 2) = 77;
            }
    }
};

TEST(ColorSamplerRoutines, TexturesContinueAcrossBandsInImageCoordinates)
{
    TextureTile tile;
    for (int16_t space : {int16_t(kRGB), int16_t(kCMYK)}) {
        Record r(space, 0);
        const int s = r.Slot(kTexture, 0, Flat({0, 0, 0, 0}));
        r.d.textureRect[s] = &tile.block.rect;
        // Mode 0 repeats the tile in both directions; mode 2, used further down, shows it once.
        r.d.textureRepeatMode[s] = 0;
        // Moves the tile one pixel to the right in image coordinates, not in those of the block or
        // the band.
        r.d.textureOriginH[s] = 1;
        r.d.textureOriginV[s] = 0;
        Block design(5, 9, 1, true); // full ink everywhere
        CColorSamplerIF filter;
        filter.SetFilterData(reinterpret_cast<char*>(&r.d));
        const int planes = space == kCMYK ? 4 : 3;
        // The block shows the image from (2, 4) on.
        const Painted bands = Paint(filter, design, planes, true, 4, VRect{4, 2, 13, 7});
        const Painted whole = Paint(filter, design, planes, false, 1, VRect{4, 2, 13, 7});
        ASSERT_EQ(bands.result, 0);
        // A band that restarted the tile at its own first row would differ from the single pass
        // here.
        EXPECT_EQ(bands.pixels, whole.pixels);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 5; ++x) {
                // The first pixel is image column 2, row 4: (2 - 1) % 3 = 1 and 4 % 3 = 1, so
                // texel (11, 12, 77) is expected. Adding 3 and taking the remainder again keeps u
                // from going negative if the origin is moved past the left edge.
                const int u = ((2 + x - 1) % 3 + 3) % 3, v = (4 + y) % 3;
                const size_t at = size_t((y * 5 + x) * planes);
                // Solid texture ink over paper: the texel itself.
                EXPECT_EQ(bands.pixels[at], 10 * u + 1) << x << "," << y;
                EXPECT_EQ(bands.pixels[at + 1], 10 * v + 2) << x << "," << y;
                EXPECT_EQ(bands.pixels[at + 2], 77);
                if (planes == 4) {
                    EXPECT_EQ(bands.pixels[at + 3], 0); // the texel's fourth byte, read as nothing
                }
            }
    }
}

TEST(ColorSamplerRoutines, ATextureOutsideItsTileCountsItsRawInk)
{
    TextureTile tile;
    for (int simulation : {0, 1}) {
        Record r(kRGB, simulation);
        // A background Corrosion reveals the ink count: its (9, 8, 7) appears only where the pixel
        // counts as bare, while white means covered but without colour.
        r.Slot(kCorrosion, -2, Flat({9, 8, 7, 0}));
        const int s = r.Slot(kTexture, 0, Flat({0, 0, 0, 0}), 128);
        r.d.textureRect[s] = &tile.block.rect;
        r.d.textureRepeatMode[s] = 2; // the tile alone: 3 x 3 pixels
        Block design(6, 1, 1, true);
        const Painted p = Paint(r, design, 3);
        ASSERT_EQ(p.result, 0);
        // The block is twice as wide as the tile, so pixels 0 to 2 have a texel and 3 to 5 have
        // none.
        for (int x = 0; x < 6; ++x) {
            const std::vector<uint8_t> px(p.pixels.begin() + 3 * x, p.pixels.begin() + 3 * x + 3);
            if (x < 3)
                // The texture counts as no ink: the background takes the pixel.
                EXPECT_EQ(px, (std::vector<uint8_t>{9, 8, 7})) << x;
            else
                // No texel, but its ink covers the pixel: nothing at all.
                EXPECT_EQ(px, (std::vector<uint8_t>{255, 255, 255})) << x;
        }
    }
}

TEST(ColorSamplerRoutines, TextureValueAndDarkestTexel)
{
    TextureTile tile;
    Record r(kRGB, 1);
    r.Slot(kMultiply, 0, Flat({100, 100, 100, 0}));
    const int s = r.Slot(kTexture, 1, Flat({0, 0, 0, 0}), 128);
    r.d.textureRect[s] = &tile.block.rect;
    r.d.textureValue[s] = 2;
    r.d.darkPredominance = 255;
    Block design(1, 1, 2, true);
    const Painted p = Paint(r, design, 3);
    ASSERT_EQ(p.result, 0);
    // u = rmul(128, 255) = 128, tv = 77, h = 127; the texel (1, 2, 77) gives
    // 255 - rmul(255 - t, 128) = 128, 129, 166 as the texture's own colour,
    // below the first ink's 100 nowhere: the darkest colour stays 100.
    EXPECT_EQ(p.pixels, (std::vector<uint8_t>{100, 100, 100}));
    // The same record again with no weight on the darkest colour, so the mix itself, 89, comes
    // through. The 100 above therefore shows that a weight of 255 replaces the mix completely.
    r.d.darkPredominance = 0;
    const Painted m = Paint(r, design, 3);
    // C = rmul(255 - rmul(155, 127), t') = rmul(178, 128) = 89 for red.
    EXPECT_EQ(m.pixels[0], 89);
}

TEST(ColorSamplerRoutines, LabTexturesScaleTheirChroma)
{
    TextureTile tile;
    Record r(kLab, 0);
    const int s = r.Slot(kTexture, 0, Flat({0, 0, 0, 0}));
    r.d.textureRect[s] = &tile.block.rect;
    // One pixel at value 0, so full ink over the tile's first texel. Its bytes are read directly
    // as L, a and b. Even at full strength the chroma ends one step nearer to 128 than the texel:
    // 3 for 2, and 78 for 77.
    Block design(1, 1, 1, true);
    const Painted p = Paint(r, design, 3);
    ASSERT_EQ(p.result, 0);
    // Texel (1, 2, 77) at full strength (u 255, h 0) over paper: L takes
    // rmul(255, 1) = 1; a and b take 128 + floor(sc(t - 128, 255)), i.e.
    // 128 - 125 and 128 - 50.
    EXPECT_EQ(p.pixels, (std::vector<uint8_t>{1, 3, 78}));
}

// --- Lab production -----------------------------------------------------------

TEST(ColorSamplerRoutines, LabProductionConvertsEachPixelOnceOrAnswersTheFailure)
{
    Block design(4, 8, 2, true);
    std::mt19937 random(5);
    for (uint8_t& v : design.bytes)
        v = uint8_t(random());
    Record r(kLab, 1);
    // The slots' own tables are black, so the colour has to come from the RGB tables set below.
    r.Slot(kMultiply, 0, Flat({0, 0, 0, 0}));
    r.Slot(kAdd, 1, Flat({0, 0, 0, 0}));
    r.d.channelGradientRGB[0] = r.keep(Levels());
    r.d.channelGradientRGB[1] = r.keep(Flat({250, 120, 10, 0}));
    r.d.darkPredominance = 60;
    // The unconverted mix, kept as the input for the expected Lab values at the end.
    const Painted rgb = Paint(r, design, 3, true, 4);
    ASSERT_EQ(rgb.result, 0);
    r.d.convertToLab = 1;
    {
        // No conversion service: the RGB values must not pass for Lab.
        imagetest::WithoutColourGlobals noGlobals;
        // With conversion asked for but unavailable, the routine must hand back the error and not
        // report success. The guard object ends with this block, before the converter below is set
        // up.
        EXPECT_EQ(Paint(r, design, 3, true, 4).result, -108);
    }
    filtertest::FormulaConverter converter;
    const Painted lab = Paint(r, design, 3, false, 4);
    ASSERT_EQ(lab.result, 0);
    // One call for each of the four bands, not one per pixel. The count is read here because the
    // loop below makes conversion calls of its own.
    EXPECT_EQ(converter.calls, 4);
    for (size_t i = 0; i < rgb.pixels.size(); i += 3) {
        unsigned char c[4] = {rgb.pixels[i], rgb.pixels[i + 1], rgb.pixels[i + 2], 0};
        // Converts the pixel singly and in place, with a fourth byte of 0. The result must match
        // the band conversion, which would not hold if a pixel had been converted twice or
        // skipped.
        ASSERT_TRUE(CStConvertColor::ConvertColor(c, 0, 3, "", "", 0, 0, nullptr, 0, 0, false, 0, nullptr));
        EXPECT_EQ(std::vector<uint8_t>(lab.pixels.begin() + long(i), lab.pixels.begin() + long(i) + 3),
                  std::vector<uint8_t>(c, c + 3))
            << i / 3;
    }
}

} // namespace
