// The automatic separation of a design's colours: the reduced view, the
// 8-bit HSL, the modes of a histogram and their merges, the colour search
// over small synthetic designs, the palette method and the Manual command.
#include "CAutoSeparation.h"
#include "CAutoSeparationPlanes.h"
#include "CColorIndexed.h"
#include "CCurveKinds.h"
#include "CNewDataController.h"
#include "CSepFilterColorIndexed.h"
#include "CSepFilterHSL.h"
#include "CSepFilterK.h"
#include "CSepFilterW.h"
#include "CSeparation.h"
#include "CSeparationItem.h"
#include "UHistogramModes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Gives every text a distinct value, so that a name built from the wrong entry shows up in the
// tests. The filter names expected below, such as "K-Auto" and "CID-Auto", join the text at a
// kind's index with the automatic text.
CAutoSeparation::TTexts texts()
{
    CAutoSeparation::TTexts t;
    t.automatic = "Auto";
    t.lightGroup = "Light";
    t.darkGroup = "Dark";
    t.greyGroup = "Grey";
    const char* kinds[9] = {"HSL", "HSB", "Two", "K", "W", "Five", "Six", "CID", "Eight"};
    for (int k = 0; k < 9; ++k)
        t.kinds[k] = kinds[k];
    return t;
}

std::string nameOf(CSeparationItem* item)
{
    char buffer[256] = {};
    item->GetName(buffer, sizeof buffer);
    return buffer;
}

std::string filterName(CSeparationFilter* f)
{
    char buffer[64] = {};
    f->GetName(buffer, sizeof buffer);
    return buffer;
}

// Builds a second curve from the preset and its values and compares the two through CList's
// equality. The controller is declared before the expected curve, so it outlives it. The values
// are taken by copy, which gives Reset an array of its own.
template <class Curve> bool hasPreset(CCurveBezier& curve, int32_t preset, std::vector<int32_t> values)
{
    CNewDataController mc;
    Curve expected(&mc);
    expected.Reset(preset, values.data());
    return static_cast<CList&>(curve) == static_cast<CList&>(expected);
}

// A design of colour blocks, each `share` of `side` rows, side pixels wide.
struct TBlock {
    uint8_t r, g, b;
    int rows;
};

// Stacks the blocks from the top as packed three-byte pixels. The rows of all blocks must add up
// to the height given to the search: five blocks of 8 rows at side 40 make 1600 pixels.
std::vector<uint8_t> design(const std::vector<TBlock>& blocks, int side)
{
    std::vector<uint8_t> rgb;
    for (const TBlock& b : blocks)
        for (int i = 0; i < b.rows * side; ++i) {
            rgb.push_back(b.r);
            rgb.push_back(b.g);
            rgb.push_back(b.b);
        }
    return rgb;
}

// A search over a design already at its reduced size, recording cursors
// and able to fail at a given run.
class TestSearch : public CAutoSeparationPlanes {
public:
    // Converts the pixels once and delegates to the private constructor, which needs the converted
    // planes twice: for the histogram and as the data to search.
    TestSearch(CSeparation* set, const std::vector<uint8_t>& rgb, int width, int height)
        : TestSearch(CAutoSeparationPlanes::HSLBFromRGB(rgb.data(), rgb.size() / 3), set, width, height)
    {
    }
    std::vector<std::string> cursors;
    // Counts runs from 1; 0 lets every run through.
    int failAt = 0;
    int16_t failure = -39;

protected:
    int16_t SearchColorsExecuteFilter() override
    {
        // Runs() is read before the base call, so adding 1 gives the number of the run about to
        // start. The failing run returns its code without reaching the base class.
        if (failAt && Runs() + 1 == failAt)
            return failure;
        return CAutoSeparationPlanes::SearchColorsExecuteFilter();
    }
    // Records the name and does not call the base class, so no real cursor changes during a test.
    void SetCursor(const char* name) override { cursors.emplace_back(name); }

private:
    TestSearch(std::vector<uint8_t> planes, CSeparation* set, int width, int height)
        : CAutoSeparationPlanes(set, texts(), CAutoSeparationPlanes::DocumentHistogram(planes), {}, width, height,
                                planes)
    {
    }
};

// The longer side shrinks to the length of the shorter one and the other follows in proportion:
// 300 x 200 becomes 200 x 133. The 8192 square ends at 1024, which shows a further upper limit.
TEST(AutoSeparationView, ReducedViewKeepsTheLongerSideAtTheShorterOneAndOnePixelASide)
{
    struct TCase {
        int64_t w, h;
        int32_t ew, eh;
    } cases[] = {
        {8192, 8192, 1024, 1024}, {2048, 1024, 1024, 512}, {100, 10, 10, 1}, {300, 200, 200, 133},
        {6, 3, 3, 1},              // 1.5 rounds down
        {3, 10000, 1, 3},          // a thin side would round to 0
        {0, 5, 0, 0},
    };
    for (const TCase& c : cases) {
        // The sizes start at -1, so an output left unwritten fails even where 0 is expected, as
        // for the empty document.
        int32_t w = -1, h = -1;
        double scale = 0;
        CAutoSeparation::ReducedViewSize(c.w, c.h, w, h, &scale);
        EXPECT_EQ(w, c.ew) << c.w << " x " << c.h;
        EXPECT_EQ(h, c.eh) << c.w << " x " << c.h;
    }
}

// The expected values can be followed by hand. For (200, 100, 50) the range is 150 and the sum
// 250: saturation 150 * 255 / 250 = 153, lightness 125, hue 85 / 6 = 14. The pale (255, 200, 200)
// still has saturation 255, as its divisor is 510 - 455 = 55, equal to its range.
TEST(AutoSeparationView, EightBitHSL)
{
    struct TCase {
        uint8_t r, g, b, h, s, l;
    } cases[] = {
        {255, 0, 0, 0, 255, 127},   {0, 255, 0, 85, 255, 127},   {0, 0, 255, 170, 255, 127},
        {255, 0, 255, 212, 255, 127}, // red and blue both maximal: the later test wins
        {128, 128, 128, 0, 0, 128}, {200, 100, 50, 14, 153, 125}, {255, 200, 200, 0, 255, 227},
    };
    for (const TCase& c : cases) {
        uint8_t hsl[3];
        CAutoSeparation::RGBToHSL8(c.r, c.g, c.b, hsl);
        EXPECT_EQ(hsl[0], c.h) << int(c.r) << "," << int(c.g) << "," << int(c.b);
        EXPECT_EQ(hsl[1], c.s) << int(c.r) << "," << int(c.g) << "," << int(c.b);
        EXPECT_EQ(hsl[2], c.l) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
}

// Checks where linear runs begin and end. The first run adds 21 on the rise and 15 on the fall,
// weight 36; the second adds 1 + 3 + 1 = 5. Entries past the found modes must read -1.
TEST(HistogramModes, LinearRunsValleysAndTheRiseToTheLastBin)
{
    THistogramMode modes[256];
    long double v[256] = {};
    EXPECT_EQ(UHistogramModes::SearchHistogramMultiMode(v, modes, 256, false), 0) << "zeros";
    EXPECT_EQ(modes[0].peak, -1);

    for (int i = 0; i < 6; ++i)
        v[10 + i] = i + 1; // 10..15 rise 1..6
    for (int i = 0; i < 5; ++i)
        v[16 + i] = 5 - i; // 16..20 fall 5..1
    v[100] = 0.3L;         // a fraction counts 1
    v[101] = 3;
    v[102] = 1;
    ASSERT_EQ(UHistogramModes::SearchHistogramMultiMode(v, modes, 256, false), 2);
    EXPECT_EQ(modes[0].peak, 15);
    EXPECT_EQ(modes[0].start, 10);
    EXPECT_EQ(modes[0].end, 20);
    EXPECT_EQ(modes[0].weight, 36);
    EXPECT_EQ(modes[1].peak, 101);
    EXPECT_EQ(modes[1].start, 100);
    EXPECT_EQ(modes[1].end, 102);
    EXPECT_EQ(modes[1].weight, 5);
    EXPECT_EQ(modes[2].start, -1);

    // A histogram that climbs to its last bin has no fall to close the run, so the run must end at
    // 255. Bin 0 holds 0 and stays outside, hence the start at 1.
    long double rise[256];
    for (int i = 0; i < 256; ++i)
        rise[i] = i;
    ASSERT_EQ(UHistogramModes::SearchHistogramMultiMode(rise, modes, 256, false), 1);
    EXPECT_EQ(modes[0].start, 1);
    EXPECT_EQ(modes[0].peak, 255);
    EXPECT_EQ(modes[0].end, 255);
}

// One hill lies across the seam of the hue circle. It must come out as a single mode whose start,
// 252, is greater than its end, 4, with the weight of both sides: 10 + 15 = 25.
TEST(HistogramModes, CircularRunAcrossBinZeroWraps)
{
    long double v[256] = {};
    v[252] = 1, v[253] = 2, v[254] = 3, v[255] = 4, v[0] = 5, v[1] = 4, v[2] = 3, v[3] = 2, v[4] = 1;
    v[100] = 2, v[101] = 1;
    THistogramMode modes[256];
    ASSERT_EQ(UHistogramModes::SearchHistogramMultiMode(v, modes, 256, true), 2);
    // The scan begins at the foot of the rise to bin 255, so the wrapping
    // run comes first.
    EXPECT_EQ(modes[0].peak, 0);
    EXPECT_EQ(modes[0].start, 252);
    EXPECT_EQ(modes[0].end, 4);
    EXPECT_EQ(modes[0].weight, 25);
    EXPECT_EQ(modes[1].peak, 100);
    EXPECT_EQ(modes[1].weight, 3);
}

TEST(HistogramModes, GaussianSmoothingLinearAndCircular)
{
    long double linear[256] = {}, circular[256] = {};
    linear[0] = circular[0] = 10;
    UHistogramModes::DoGaussSmooth(linear, 256, false);
    UHistogramModes::DoGaussSmooth(circular, 256, true);
    EXPECT_NEAR(double(linear[0]), 10 / 2.5, 1e-9) << "bins outside are left out of both sums";
    EXPECT_NEAR(double(linear[3]), 2.5 / 4.0, 1e-9);
    EXPECT_NEAR(double(circular[0]), 10 / 4.0, 1e-9);
    EXPECT_NEAR(double(circular[254]), 5 / 4.0, 1e-9) << "hue wraps";
    EXPECT_EQ(double(linear[254]), 0.0);
}

// The middle mode rises from a valley of 50 to just 52, beside a peak of 100, so it has to be
// absorbed by the mode it touches. The third mode, apart from both, must come through unchanged in
// the second place.
TEST(HistogramModes, ModeWithoutProminenceMergesBackIntoTheTouchingMode)
{
    long double v[256] = {};
    for (int x = 0; x <= 10; ++x)
        v[x] = 60 + 4 * x;
    for (int x = 11; x <= 20; ++x)
        v[x] = 100 - 5 * (x - 10);
    v[21] = 50;
    v[22] = 52;
    for (int x = 23; x <= 30; ++x)
        v[x] = 52 - 5.25L * (x - 22);
    THistogramMode modes[256];
    UHistogramModes::Clear(modes);
    for (int x = 100; x <= 110; ++x)
        v[x] = 200 - 10 * std::abs(x - 105);
    modes[0] = {10, 0, 20, 1000};
    modes[1] = {22, 21, 30, 300};
    modes[2] = {105, 100, 110, 1500};
    int count = 3;
    UHistogramModes::SimplifyHistogram(v, modes, count, 0, 1);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(modes[0].start, 0);
    EXPECT_EQ(modes[0].end, 30);
    EXPECT_EQ(modes[0].peak, 10);
    // The weight added is the sum of bins 21 to 30 in the histogram, 329, and not the 300 stored
    // in the absorbed mode. The fractions are summed before truncation; truncating bin by bin
    // would give 326.
    EXPECT_EQ(modes[0].weight, 1000 + 329);
    // The mode after the merge is kept whole (the list is copied whole
    // before a merge, never only up to it).
    EXPECT_EQ(modes[1].peak, 105);
    EXPECT_EQ(modes[1].start, 100);
    EXPECT_EQ(modes[1].weight, 1500);
    EXPECT_EQ(modes[2].peak, -1) << "the freed place";

    // Not touching: the mode stays.
    UHistogramModes::Clear(modes);
    // The first mode now ends at 19, which leaves bin 20 between the two. The same lack of
    // prominence then leads to no merge.
    modes[0] = {10, 0, 19, 1000};
    modes[1] = {22, 21, 30, 300};
    count = 2;
    UHistogramModes::SimplifyHistogram(v, modes, count, 0, 1);
    EXPECT_EQ(count, 2);
}

// Only the middle mode, weight 5, is under the threshold of 100. Its peak picks the direction: 25
// is 15 bins from peak 10 and 25 from peak 50, so it merges backward; 45 is 35 and 5 bins away, so
// it merges forward.
TEST(HistogramModes, WeightMergesByPeakRuleAndGap)
{
    long double v[256] = {};
    // These heights settle peak rule 0: 150 beats 100 in the backward merge, so peak 25 stays, and
    // 80 beats 10 in the forward merge, so peak 50 does.
    v[10] = 100, v[25] = 150, v[45] = 10, v[50] = 80;
    struct TCase {
        int64_t lightPeak;
        int rule;
        int64_t gap;
        bool merged;
        THistogramMode first, second;
    } cases[] = {
        // backward into the first mode
        {25, 0, 2, true, {25, 0, 29, 1005}, {50, 30, 60, 1000}},
        {25, 1, 2, true, {10, 0, 29, 1005}, {50, 30, 60, 1000}},
        {25, 2, 2, true, {25, 0, 29, 1005}, {50, 30, 60, 1000}},
        {25, 0, 1, false, {10, 0, 19, 1000}, {25, 20, 29, 5}},
        // forward into the light mode: the next peak is nearer
        {45, 0, 2, true, {10, 0, 19, 1000}, {50, 20, 60, 1005}},
        {45, 1, 2, true, {10, 0, 19, 1000}, {45, 20, 60, 1005}},
        {45, 2, 2, true, {10, 0, 19, 1000}, {50, 20, 60, 1005}},
    };
    for (const TCase& c : cases) {
        THistogramMode modes[256];
        UHistogramModes::Clear(modes);
        // Neighbouring modes are one bin apart, from 19 to 20. A gap of 2 admits that distance and
        // a gap of 1 does not, because the distance must be smaller than the gap.
        modes[0] = {10, 0, 19, 1000};
        modes[1] = {c.lightPeak, 20, 29, 5};
        modes[2] = {50, 30, 60, 1000};
        SCOPED_TRACE(testing::Message() << "peak " << c.lightPeak << " rule " << c.rule << " gap " << c.gap);
        EXPECT_EQ(UHistogramModes::SimplifyByWeight2(v, modes, 3, 100, c.rule, c.gap), c.merged);
        for (int i = 0; i < 2; ++i) {
            const THistogramMode& e = i == 0 ? c.first : c.second;
            EXPECT_EQ(modes[i].peak, e.peak);
            EXPECT_EQ(modes[i].start, e.start);
            EXPECT_EQ(modes[i].end, e.end);
            EXPECT_EQ(modes[i].weight, e.weight);
        }
    }
}

// The gap of 100 puts all four modes within reach, so the maximum alone decides when merging
// stops. A list already at the maximum reports false and keeps its count.
TEST(HistogramModes, MaximumNumberOfModes)
{
    long double v[256] = {};
    auto four = [](THistogramMode* modes) {
        UHistogramModes::Clear(modes);
        modes[0] = {5, 0, 9, 100};
        modes[1] = {15, 10, 19, 5};
        modes[2] = {25, 20, 29, 50};
        modes[3] = {35, 30, 39, 200};
    };
    THistogramMode modes[256];
    four(modes);
    int count = 4;
    EXPECT_FALSE(UHistogramModes::SimplifyByMaxValues(v, modes, count, 0, 0, 100)) << "0 is no limit";
    EXPECT_FALSE(UHistogramModes::SimplifyByMaxValues(v, modes, count, 4, 0, 100));
    EXPECT_EQ(count, 4);
    EXPECT_TRUE(UHistogramModes::SimplifyByMaxValues(v, modes, count, 2, 0, 100));
    EXPECT_EQ(count, 2);
    // Merging may move weight but not lose it: 100 + 5 + 50 + 200 = 355. Which modes were joined
    // is left open.
    EXPECT_EQ(modes[0].weight + modes[1].weight, 355);
}

// Both ends belong to the mask, so 250..5 holds 6 bins up to 255 and 6 from 0, 12 in all. A
// wrapped mode whose end is just before its start, such as 200..199, covers the whole circle.
TEST(AutoSeparationSearch, AHueMaskHoldsEveryBinOfItsModeWrappedOrNot)
{
    struct TCase {
        int64_t start, end;
        int bins;
    } cases[] = {
        {10, 20, 11}, {0, 0, 1},     {0, 255, 256}, // not wrapped
        {250, 5, 12}, {255, 0, 2},   {254, 3, 6},   // wrapped past bin 255
        {1, 0, 256},  {200, 199, 256},              // wrapped all the way round
    };
    for (const TCase& c : cases) {
        uint8_t mask[256];
        // The fill value 7 is neither 0 nor 255, so a bin the function leaves unwritten is caught
        // below.
        std::memset(mask, 7, sizeof mask);
        EXPECT_EQ(CAutoSeparation::HueMask(c.start, c.end, mask), c.bins) << c.start << ".." << c.end;
        int set = 0;
        for (int i = 0; i < 256; ++i) {
            EXPECT_TRUE(mask[i] == 0 || mask[i] == 255) << i;
            set += mask[i] == 255;
        }
        EXPECT_EQ(set, c.bins) << c.start << ".." << c.end;
        EXPECT_EQ(mask[c.start], 255) << c.start << ".." << c.end;
        EXPECT_EQ(mask[c.end], 255) << c.start << ".." << c.end;
        // The bins just outside both ends must be clear. A full circle has no outside bin, so it
        // is left out here.
        if (c.bins < 256) {
            EXPECT_EQ(mask[(c.end + 1) % 256], 0) << c.start << ".." << c.end;
            EXPECT_EQ(mask[(c.start + 255) % 256], 0) << c.start << ".." << c.end;
        }
    }
}

TEST(AutoSeparationSearch, PureGreyFormsTheGreyGroup)
{
    // 40 x 40 pixels: black, white, a pure grey (saturation 0), a red and a
    // green, each 8 rows.
    CNewDataController mc;
    CSeparation set(&mc);
    const auto rgb = design({{0, 0, 0, 8}, {255, 255, 255, 8}, {128, 128, 128, 8}, {200, 40, 40, 8},
                             {40, 160, 40, 8}},
                            40);
    TestSearch search(&set, rgb, 40, 40);
    search.Options().method = 1;
    ASSERT_EQ(search.SearchColors(0, 2, 0), 0);
    std::vector<std::string> names;
    for (int i = 0; i < set.CountItems(); ++i)
        names.push_back(nameOf(set.GetSeparationItem(i)));
    ASSERT_EQ(set.CountItems(), 5) << testing::PrintToString(names);
    EXPECT_EQ(names[0], "Auto-Dark 17%");
    EXPECT_EQ(names[1], "Auto-Light 17%");
    // Tests the beginning of the name alone; the share that follows is not fixed here.
    EXPECT_EQ(names[2].rfind("Auto-Grey ", 0), 0u) << names[2];
    EXPECT_EQ(set.GetSeparationItem(2)->GetFilter(0)->GetClassID(), QelFourCC("sK  "));
    // The grey pixels stay out of the hue runs: red and green keep their shares.
    EXPECT_EQ(names[3], "Auto-0-167 20%");
    EXPECT_EQ(names[4], "Auto-85-150 20%");
}

// The near grey (129, 127, 127) has hue 0, the same as the red, with saturation 2 against 170. It
// must go to the grey group and leave the red's share at 320 of 1600 pixels, 20%.
TEST(AutoSeparationSearch, GroupsHuesNamesSharesAndCursors)
{
    // 40 x 40 pixels: black, white, a near grey (saturation 2), a red and a
    // green, each 8 rows.
    CNewDataController mc;
    CSeparation set(&mc);
    const auto rgb = design({{0, 0, 0, 8}, {255, 255, 255, 8}, {129, 127, 127, 8}, {200, 40, 40, 8},
                             {40, 160, 40, 8}},
                            40);
    TestSearch search(&set, rgb, 40, 40);
    search.Options().method = 1;
    ASSERT_EQ(search.SearchColors(0, 2, 0), 0);
    // The watch appears once at the start and the arrow once at the end, whatever number of filter
    // runs lies between.
    EXPECT_EQ(search.cursors, (std::vector<std::string>{"Photoshop Cursor Watch", "Photoshop Cursor Arrow"}));

    std::vector<std::string> names;
    for (int i = 0; i < set.CountItems(); ++i)
        names.push_back(nameOf(set.GetSeparationItem(i)));
    ASSERT_GE(set.CountItems(), 4) << testing::PrintToString(names);
    // The lightness modes are read from the smoothed histogram: the dark
    // mode's truncated bins hold 263 of the 320 black pixels.
    EXPECT_EQ(names[0], "Auto-Dark 17%");
    EXPECT_EQ(names[1], "Auto-Light 17%");
    EXPECT_EQ(names[2].rfind("Auto-Grey ", 0), 0u) << names[2];
    // Smoothing reaches three bins to each side, so the red's saturation of 170 starts at 167 and
    // the green's 153 at 150.
    EXPECT_EQ(names[3], "Auto-0-167 20%") << "red: hue peak 0, saturation 170 smoothed from 167";
    EXPECT_EQ(names[4], "Auto-85-150 20%");
    for (int i = 0; i < set.CountItems(); ++i)
        EXPECT_TRUE(set.GetSeparationItem(i)->GetAutomatic()) << names[size_t(i)];
    auto kindOf = [&](int i) { return set.GetSeparationItem(i)->GetFilter(0)->GetClassID(); };
    EXPECT_EQ(kindOf(0), QelFourCC("sK  "));
    EXPECT_EQ(kindOf(1), QelFourCC("sW  "));
    EXPECT_EQ(kindOf(2), QelFourCC("sK  "));
    EXPECT_EQ(filterName(set.GetSeparationItem(0)->GetFilter(0)), "K-Auto");
    EXPECT_EQ(filterName(set.GetSeparationItem(1)->GetFilter(0)), "W-Auto");

    // The chromatic colours: one HSL separation each, named by hue peak and
    // saturation start, with the share of the view rounded up.
    int hsl = 0;
    // The dark, light and grey groups take the first three places, so the colours found by hue
    // begin at index 3.
    for (int i = 3; i < set.CountItems(); ++i) {
        CSeparationItem* item = set.GetSeparationItem(i);
        ASSERT_EQ(kindOf(i), QelFourCC("sHSL")) << names[size_t(i)];
        EXPECT_EQ(filterName(item->GetFilter(0)), "HSL-Auto");
        EXPECT_EQ(item->GetContrast(), 0);
        EXPECT_NE(names[size_t(i)].find(" 20%"), std::string::npos) << names[size_t(i)];
        ++hsl;
    }
    EXPECT_EQ(hsl, 2) << testing::PrintToString(names);
    uint8_t red[4];
    set.GetSeparationItem(3)->GetColorBase(red);
    EXPECT_GT(red[0], red[1]) << "the red's colour base";
}

// With the light group off, the white quarter of the design makes no separation at all: what
// remains is the dark group and one HSL separation for the red.
TEST(AutoSeparationSearch, LightGroupOffAndNoGreyWhenSaturationStartsAboveZero)
{
    CNewDataController mc;
    CSeparation set(&mc);
    const auto rgb = design({{0, 0, 0, 10}, {255, 255, 255, 10}, {200, 40, 40, 20}}, 40);
    TestSearch search(&set, rgb, 40, 40);
    search.Options().lightGroup = 0;
    ASSERT_EQ(search.SearchColors(0, 2, 0), 0);
    std::vector<std::string> names;
    for (int i = 0; i < set.CountItems(); ++i)
        names.push_back(nameOf(set.GetSeparationItem(i)));
    ASSERT_EQ(set.CountItems(), 2) << testing::PrintToString(names);
    // The 400 black pixels smooth to 160 + 92 + 53 + 25 = 330 after truncation, 20.6% of 1600,
    // rounded up to 21.
    EXPECT_EQ(names[0], "Auto-Dark 21%");
    EXPECT_EQ(set.GetSeparationItem(1)->GetFilter(0)->GetClassID(), QelFourCC("sHSL"));
}

// The first run succeeds and the second fails, so the search stops with work already done. It must
// return the run's own code, add no separation and leave the user's list as it was.
TEST(AutoSeparationSearch, FailingRunMakesNothingAndKeepsTheList)
{
    CNewDataController mc;
    CSeparation set(&mc);
    set.NewItem(nullptr)->SetName("Manual");
    const auto rgb = design({{0, 0, 0, 10}, {255, 255, 255, 10}, {200, 40, 40, 20}}, 40);
    TestSearch search(&set, rgb, 40, 40);
    search.failAt = 2;
    EXPECT_EQ(search.SearchColors(0, 2, 0), -39);
    ASSERT_EQ(set.CountItems(), 1);
    EXPECT_EQ(nameOf(set.GetSeparationItem(0)), "Manual");
    EXPECT_EQ(search.cursors.back(), "Photoshop Cursor Arrow") << "the cursor comes back on failure too";
}

// The design would give five separations, but with 29 present there is room for two. The search
// fills the set in its usual order, dark then light, drops the rest and still returns 0, unlike
// the palette method, which reports a full set.
TEST(AutoSeparationSearch, OnlyThirtyOneSeparationsInTheSet)
{
    CNewDataController mc;
    CSeparation set(&mc);
    for (int i = 0; i < 29; ++i)
        set.NewItem(nullptr)->SetName("Manual");
    const auto rgb = design({{0, 0, 0, 8}, {255, 255, 255, 8}, {129, 127, 127, 8}, {200, 40, 40, 8},
                             {40, 160, 40, 8}},
                            40);
    TestSearch search(&set, rgb, 40, 40);
    ASSERT_EQ(search.SearchColors(0, 2, 0), 0);
    ASSERT_EQ(set.CountItems(), 31);
    EXPECT_EQ(nameOf(set.GetSeparationItem(29)), "Auto-Dark 17%");
    EXPECT_EQ(nameOf(set.GetSeparationItem(30)), "Auto-Light 17%");
}

// Feeds finished entries straight to the naming and curve step, without a search. A weight of 25
// in 400 pixels is 6.25%, rounded up to 7%; the name carries the hue peak and the saturation
// start.
TEST(AutoSeparationEntries, NamesCurvePointsHueWrapAndLevel)
{
    CNewDataController mc;
    CSeparation set(&mc);
    // 40 x 25 reduces to 25 x 16: 400 pixels.
    CAutoSeparation search(&set, texts(), THistogramHSLB{}, {}, 40, 25);
    auto entry = [](int64_t peak, int64_t start, int64_t end) {
        auto* e = new TAutoSeparationEntry{};
        e->hue = {peak, start, end};
        e->saturation = {40, 40, 60};
        e->lightness = {100, 80, 120};
        e->weight = 25;
        e->lowerHue = {-20, -30, -10};
        e->upperHue = {30, 25, 35};
        e->lowerLightness = {70, 60, 79};
        e->upperLightness = {121, 121, 121};
        e->lowerSaturation = {40, 40, 40};
        e->upperSaturation = {61, 61, 61};
        return e;
    };
    std::vector<TAutoSeparationEntry*> entries{entry(12, 5, 20), entry(250, 240, 5), entry(2, 240, 5)};
    entries[2]->lowerHue = {200, 190, 210};
    search.ProcessAutoSeparationList(entries);
    // The list function leaves the entries to its caller, so they are freed here, after the call.
    for (auto* e : entries)
        delete e;
    ASSERT_EQ(set.CountItems(), 3);
    EXPECT_EQ(nameOf(set.GetSeparationItem(0)), "Auto-12-40 7%");
    auto* f = static_cast<CSepFilterHSL*>(set.GetSeparationItem(0)->GetFilter(0));
    EXPECT_TRUE(hasPreset<CCurveHue256>(*f->GetCurveHue(), 4, {12, 5, 20, -20, 30}));
    // The curve takes the peak, the start, the end plus 1, the lower neighbour's start and the
    // upper neighbour's end plus 1: 100, 80, 121, 60, 122.
    EXPECT_TRUE(hasPreset<CCurveLight>(*f->GetCurveLightness(), 5, {100, 80, 121, 60, 122}));
    EXPECT_TRUE(hasPreset<CCurveSaturation>(*f->GetCurveSaturation(), 5, {40, 40, 61, 40, 62}));
    EXPECT_TRUE(hasPreset<CCurveLevel>(*f->GetCurveLevel(), 2, {127, 177}));

    auto* wrapEnd = static_cast<CSepFilterHSL*>(set.GetSeparationItem(1)->GetFilter(0));
    // The mode 240..5 wraps and its peak, 250, lies before the seam, so the end moves up a turn of
    // 255: 5 becomes 260.
    EXPECT_TRUE(hasPreset<CCurveHue256>(*wrapEnd->GetCurveHue(), 4, {250, 240, 260, -20, 30}));
    auto* wrapStart = static_cast<CSepFilterHSL*>(set.GetSeparationItem(2)->GetFilter(0));
    // Here the peak, 2, lies past the seam, so the start moves down instead: 240 - 255 = -15. The
    // lower neighbour's peak, 200, is above the upper one's 30 and becomes -55.
    EXPECT_TRUE(hasPreset<CCurveHue256>(*wrapStart->GetCurveHue(), 4, {2, -15, 5, -55, 30}))
        << "a lower neighbour above the upper one loses a turn";
}

// A view of 0 x 0 has no area to take a share of, so the name ends after the group. The entry
// lives on the stack, which works because the list function does not take ownership.
TEST(AutoSeparationEntries, AGroupGetsItsBlackFilterAndAnEmptyViewNoShare)
{
    CNewDataController mc;
    CSeparation set(&mc);
    CAutoSeparation empty(&set, texts(), THistogramHSLB{}, {}, 0, 0);
    TAutoSeparationEntry dark{};
    dark.hue = {0, 0, 255};
    dark.lightness = dark.lowerLightness = dark.upperLightness = {10, 0, 30};
    dark.saturation = dark.lowerSaturation = dark.upperSaturation = {255, 0, 255};
    dark.weight = 50;
    dark.dark = 1;
    empty.ProcessAutoSeparationList({&dark});
    ASSERT_EQ(set.CountItems(), 1);
    EXPECT_EQ(nameOf(set.GetSeparationItem(0)), "Auto-Dark") << "no division by an empty area";
    auto* k = static_cast<CSepFilterK*>(set.GetSeparationItem(0)->GetFilter(0));
    EXPECT_TRUE(hasPreset<CCurveLight>(*k->GetCurveLightness(), 5, {10, 0, 31, 0, 31}));
    // The end plus 1 is held at 255 here, whereas the lightness end of 30 above does become 31.
    EXPECT_TRUE(hasPreset<CCurveSaturation>(*k->GetCurveSaturation(), 5, {255, 0, 255, 0, 255}));
}

TEST(AutoSeparationPalette, OneSpotSeparationAColourWithTheWhiteRule)
{
    TAutoSeparationPalette palette;
    palette.count = 3;
    const uint8_t colours[3][3] = {{200, 100, 50}, {255, 255, 255}, {0, 0, 255}};
    for (int i = 0; i < 3; ++i) {
        palette.red[i] = colours[i][0];
        palette.green[i] = colours[i][1];
        palette.blue[i] = colours[i][2];
    }
    // Runs twice, with the light group on and off. White gets its separation only when it is on,
    // so the blue comes out at index 2 or at index 1.
    for (uint8_t light : {uint8_t(1), uint8_t(0)}) {
        CNewDataController mc;
        CSeparation set(&mc);
        CColorIndexed container(&mc);
        CAutoSeparation search(&set, texts(), THistogramHSLB{}, palette, 10, 10);
        search.SetColorPaletteContainer(&container);
        search.Options().lightGroup = light;
        ASSERT_EQ(search.SearchPlaneInk(), 0);
        ASSERT_EQ(set.CountItems(), light ? 3 : 2);
        EXPECT_EQ(nameOf(set.GetSeparationItem(0)), "Auto-200,100,50");
        EXPECT_EQ(nameOf(set.GetSeparationItem(light ? 2 : 1)), "Auto-0,0,255");
        CSeparationItem* item = set.GetSeparationItem(0);
        EXPECT_TRUE(item->GetSpotColor());
        EXPECT_TRUE(item->GetAutomatic());
        auto* f = static_cast<CSepFilterColorIndexed*>(item->GetFilter(0));
        ASSERT_EQ(f->GetClassID(), QelFourCC("sCID"));
        EXPECT_EQ(filterName(f), "CID-Auto");
        // The filter must refer to the very container set on the search, not to a copy of it.
        EXPECT_EQ(f->GetColorPalette(), &container);
        ASSERT_EQ(f->GetColors()->CountItems(), 1);
        CColorIndexedItem* entry = f->GetColors()->GetEntry(0);
        uint8_t c[4];
        entry->GetColorBase(c);
        EXPECT_EQ(c[0], 200);
        EXPECT_EQ(c[2], 50);
        EXPECT_EQ(entry->GetIntensity(), 125);
        EXPECT_EQ(entry->GetSpot(), 1);
        EXPECT_EQ(entry->GetIntensitySgn(), 1);
        EXPECT_EQ(entry->GetSeparationIntensity(), 100);
        EXPECT_EQ(entry->GetContrast(), 0);
    }
}

// Thirty items leave one free place for three colours. The first colour fills it, the second finds
// the set full and ends the run with -108, and the separation already made stays.
TEST(AutoSeparationPalette, AFullSetStopsWithFailureAndKeepsWhatWasMade)
{
    TAutoSeparationPalette palette;
    palette.count = 3;
    palette.red[0] = 10, palette.red[1] = 20, palette.red[2] = 30;
    CNewDataController mc;
    CSeparation set(&mc);
    for (int i = 0; i < 30; ++i)
        set.NewItem(nullptr);
    CAutoSeparation search(&set, texts(), THistogramHSLB{}, palette, 10, 10);
    EXPECT_EQ(search.SearchPlaneInk(), -108);
    ASSERT_EQ(set.CountItems(), 31);
    EXPECT_EQ(nameOf(set.GetSeparationItem(30)), "Auto-10,0,0");
}

// The test colours fall on both sides of the saturation limit of 16: black and white have 0, (100,
// 108, 100) has 8 * 255 / 208 = 9, and (220, 30, 30) has 193. Greyish ones get a black filter, the
// red an HSL filter.
TEST(AutoSeparationManual, GreyTestAndFilterByLightness)
{
    CNewDataController mc;
    CSeparation set(&mc);
    auto add = [&](const char* name, uint8_t r, uint8_t g, uint8_t b) {
        CSeparationItem* item = set.NewItem(nullptr);
        item->SetName(name);
        const uint8_t c[4] = {r, g, b, 0};
        item->SetColorBase(c, 0);
        return item;
    };
    add("e red", 220, 30, 30);
    add("d near grey", 100, 108, 100); // saturation below 16
    add("c black", 0, 0, 0);
    add("b white", 255, 255, 255);
    CSeparationItem* kept = add("a blue", 30, 30, 220);
    // The blue is given a black filter although its colour would call for HSL, so a replaced or
    // added filter would be noticed.
    CSeparationFilter* own = kept->NewFilter(QelFourCC("sK  "));
    CAutoSeparation search(&set, texts(), THistogramHSLB{}, {}, 10, 10);
    search.ManualSeparation();

    ASSERT_EQ(set.CountItems(), 5);
    // Looks items up by name, so the checks do not depend on the order in which the command leaves
    // the set.
    auto find = [&](const std::string& name) -> CSeparationItem* {
        for (int i = 0; i < set.CountItems(); ++i)
            if (nameOf(set.GetSeparationItem(i)) == name)
                return set.GetSeparationItem(i);
        return nullptr;
    };
    auto kind = [&](const char* name) { return find(name)->GetFilter(0)->GetClassID(); };
    ASSERT_TRUE(find("a blue") && find("b white") && find("c black") && find("d near grey") && find("e red"));
    EXPECT_EQ(find("a blue")->CountFilters(), 1) << "a separation with a filter gets none";
    EXPECT_EQ(find("a blue")->GetFilter(0), own);
    EXPECT_EQ(kind("b white"), QelFourCC("sK  ")) << "white is greyish: a black filter";
    EXPECT_EQ(kind("c black"), QelFourCC("sK  "));
    EXPECT_EQ(kind("d near grey"), QelFourCC("sK  "));
    EXPECT_EQ(kind("e red"), QelFourCC("sHSL"));
    // Every item must still point to the set as its super once the command is done.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(set.GetSeparationItem(i)->GetSuper(), reinterpret_cast<char*>(&set));
}

TEST(AutoSeparationManual, DeleteSeparationsByKind)
{
    CNewDataController mc;
    CSeparation set(&mc);
    // The flags alternate 0, 1, 0, 1, so the items to delete do not lie side by side and the
    // indexes shift during the deletion.
    for (int i = 0; i < 4; ++i)
        set.NewItem(nullptr)->SetAutomatic(uint8_t(i % 2));
    CAutoSeparation search(&set, texts(), THistogramHSLB{}, {}, 10, 10);
    search.DeleteSeparations(1);
    ASSERT_EQ(set.CountItems(), 2);
    EXPECT_FALSE(set.GetSeparationItem(0)->GetAutomatic());
    // Argument 0 selects the separations that are not automatic, which are the two left, so the
    // set ends up empty.
    search.DeleteSeparations(0);
    EXPECT_EQ(set.CountItems(), 0);
}

} // namespace
