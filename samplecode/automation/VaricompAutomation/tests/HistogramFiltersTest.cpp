// The colour histogram filters: the plain RGB histogram and the masked one
// over converted hue, saturation, lightness and brightness planes.
#include "CHistogramHSLBIF.h"
#include "CHistogramHSLBMaskIF.h"
#include "PlaneBlock.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

namespace {

using qelTypes::TChannelMap;
using qelTypes::VRect;

long double sum(const long double (&h)[256])
{
    return std::accumulate(std::begin(h), std::end(h), 0.0L);
}

TEST(HistogramFilter, CountsTheFourHistogramsOfRgb)
{
    // Red, green, a grey and (200, 100, 50); the last column lies outside
    // the rectangle and is not counted.
    std::vector<uint8_t> px = {255, 0, 0, 0, 255, 0, 128, 128, 128, 200, 100, 50, 9, 9, 9};
    auto src = PlaneBlock(px.data(), 3, 5);
    VRect rect{0, 0, 1, 4};
    std::vector<uint8_t> untouched(15, 7);
    auto dst = PlaneBlock(untouched.data(), 3, 5);
    CHistogramHSLBIF h;
    EXPECT_FALSE(h.IsParallelFilter());
    ASSERT_EQ(h.Filter(&src, &dst, &rect, &rect), 0);
    EXPECT_EQ(untouched, std::vector<uint8_t>(15, 7));
    const auto& r = *reinterpret_cast<const THistogramHSLB*>(h.GetFilterDataAddr());
    EXPECT_EQ(r.count, 4u);
    EXPECT_EQ(r.hue[0], 1);
    EXPECT_EQ(r.hue[85], 1);
    EXPECT_EQ(r.hue[14], 1);
    EXPECT_EQ(sum(r.hue), 3) << "the grey has no hue";
    EXPECT_EQ(r.saturation[255], 2);
    EXPECT_EQ(r.saturation[0], 1);
    EXPECT_EQ(r.saturation[153], 1);
    EXPECT_EQ(r.lightness[127], 2);
    EXPECT_EQ(r.lightness[128], 1);
    EXPECT_EQ(r.lightness[125], 1);
    EXPECT_EQ(r.brightness[255], 2);
    EXPECT_EQ(r.brightness[128], 1);
    EXPECT_EQ(r.brightness[200], 1);

    // Planar blocks walk by the plane step; counts add up until a reset.
    std::vector<uint8_t> planar = {10, 20, 30};
    auto p = PlaneBlock(planar.data(), 3, 1);
    p.colBytes = 1;
    p.rowBytes = 1;
    p.planeBytes = 1;
    VRect one{0, 0, 1, 1};
    ASSERT_EQ(h.Filter(&p, nullptr, &one, &one), 0);
    EXPECT_EQ(r.count, 5u);
    EXPECT_EQ(r.brightness[30], 1);
    h.ResetFilter();
    EXPECT_EQ(r.count, 0u);
    EXPECT_EQ(sum(r.saturation) + sum(r.hue) + sum(r.lightness) + sum(r.brightness), 0);

    TChannelMap srcMap{};
    int mode = 0;
    VRect srcRect{};
    const VRect want{1, 2, 3, 4};
    ASSERT_EQ(h.CalculateSrcInfo(&srcRect, &srcMap, &mode, &want, nullptr, 5), 0);
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(srcMap.mode, -1);
    EXPECT_EQ(srcMap.composite, 0x01FFFFFFFFFFFFFFull);
    EXPECT_EQ(srcMap.transparency, 0x01FFFFFFFFFFFFFFull);
    EXPECT_EQ(srcRect.right, 4);
}

TEST(HistogramFilter, RecordIsTheSharedStruct)
{
    CHistogramHSLBIF h;
    THistogramHSLB given{};
    given.count = 42;
    given.lightness[3] = 1.5L;
    h.SetFilterData(reinterpret_cast<char*>(&given));
    EXPECT_EQ(h.Histogram().count, 42u);
    EXPECT_EQ(h.Histogram().lightness[3], 1.5L);
    h.FilterPixel(0, 255, 0);
    EXPECT_EQ(h.Histogram().count, 43u);
    EXPECT_EQ(h.Histogram().hue[85], 1);
    EXPECT_EQ(h.Histogram().lightness[127], 1);
    EXPECT_EQ(sizeof(THistogramHSLB), offsetof(THistogramHSLB, hue) + 4 * 256 * sizeof(long double));
    EXPECT_EQ(offsetof(THistogramHSLB, brightness),
              offsetof(THistogramHSLB, hue) + 3 * 256 * sizeof(long double));
}

TEST(MaskedHistogram, WindowsWrapAndExcludeTheirEnds)
{
    CHistogramHSLBMaskIF m;
    struct Case {
        int64_t value, from, to;
        bool inside;
    } cases[] = {{5, 0, 10, true},      {0, 0, 10, true},      {10, 0, 10, true},
                 {11, 0, 10, false},    {19, 200, 20, true},   {20, 200, 20, false},
                 {100, 200, 20, false}, {200, 200, 20, false}, {201, 200, 20, true}};
    for (const Case& c : cases)
        EXPECT_EQ(m.InsideRange(c.value, c.from, c.to), c.inside)
            << c.value << " in " << c.from << ".." << c.to;
}

TEST(MaskedHistogram, CountsInsideTheWindowsWeightedByHue)
{
    // H, S, L, B per pixel.
    std::vector<uint8_t> px = {
        10, 10,  128, 200, // counted (saturation below 20)
        10, 20,  128, 200, // saturation 20 is outside the window 200..20
        30, 210, 100, 150, // counted (wrapped saturation)
        40, 100, 250, 250, // above the light cut
        50, 100, 5,   10,  // at or below the dark cut
        60, 3,   128, 128, // at or below the grey cut
        70, 15,  128, 128, // hue weight 0: counted, adds nothing
    };
    auto src = PlaneBlock(px.data(), 4, 7);
    VRect rect{0, 0, 1, 7};

    CHistogramHSLBMaskIF fresh;
    EXPECT_FALSE(fresh.IsParallelFilter());
    ASSERT_EQ(fresh.Filter(&src, nullptr, &rect, &rect), 0);
    EXPECT_EQ(fresh.Histogram().count, 0u) << "the light cut 0 excludes every lightness";

    uint8_t weights[256] = {};
    weights[10] = 2;
    weights[30] = 3;
    CHistogramHSLBMaskIF m;
    m.ParamFilter(weights, 200, 20, 0, 255, 10, 240, 5);
    ASSERT_EQ(m.Filter(&src, nullptr, &rect, &rect), 0);
    const auto& r = m.Histogram();
    EXPECT_EQ(r.count, 3u);
    EXPECT_EQ(r.hue[10], 2);
    EXPECT_EQ(r.hue[30], 3);
    EXPECT_EQ(sum(r.hue), 5);
    EXPECT_EQ(r.saturation[10], 2);
    EXPECT_EQ(r.saturation[15], 0);
    EXPECT_EQ(r.saturation[210], 3);
    EXPECT_EQ(r.lightness[128], 2);
    EXPECT_EQ(r.lightness[100], 3);
    EXPECT_EQ(r.brightness[200], 2);
    EXPECT_EQ(sum(r.brightness), 5);

    // A lightness window narrows further; null weights count pixels only.
    m.ParamFilter(nullptr, 0, 255, 120, 130, 10, 240, 5);
    ASSERT_EQ(m.Filter(&src, nullptr, &rect, &rect), 0);
    EXPECT_EQ(r.count, 3u) << "lightness 128 of three pixels; the grey cut still holds";
    EXPECT_EQ(sum(r.lightness), 0);
}

// The masked histogram pixel by pixel, as the filter counted before it
// decided its windows once per value: the filter must give the same record
// to the last bit.
struct TMaskParams {
    uint8_t satFrom, satTo, lightFrom, lightTo, darkCut, lightCut;
    int16_t greyCut;
};

bool Inside(int64_t value, int64_t from, int64_t to)
{
    return to >= from ? from <= value && value <= to : value < to || value > from;
}

void PixelByPixel(THistogramHSLB& r, const uint8_t* weights, const TMaskParams& m, const std::vector<uint8_t>& px,
                  const VRect& rect, int width)
{
    for (int64_t y = rect.top; y < rect.bottom; ++y)
        for (int64_t x = rect.left; x < rect.right; ++x) {
            const uint8_t* p = &px[size_t((y * width + x) * 4)];
            const int h = p[0], s = p[1], l = p[2], b = p[3];
            if (Inside(l, m.lightCut, 255) || Inside(l, 0, m.darkCut) || s <= m.greyCut)
                continue;
            if (!Inside(s, m.satFrom, m.satTo) || !Inside(l, m.lightFrom, m.lightTo))
                continue;
            const long double w = weights[h];
            ++r.count;
            r.hue[h] += w;
            r.saturation[s] += w;
            r.lightness[l] += w;
            r.brightness[b] += w;
        }
}

TEST(MaskedHistogram, GivesTheRecordOfThePixelByPixelCount)
{
    constexpr int kWidth = 96, kHeight = 80;
    std::mt19937 random(168);
    std::vector<uint8_t> px(size_t(kWidth) * kHeight * 4);
    for (uint8_t& v : px)
        v = uint8_t(random());
    // Random weights, and a hue mask as the search gives (0 or 255 by hue),
    // whose left-out hues still count their pixels.
    uint8_t randomWeights[256], hueMask[256];
    for (int i = 0; i < 256; ++i) {
        randomWeights[i] = uint8_t(random());
        hueMask[i] = (i / 16) % 3 == 0 ? 255 : 0;
    }
    auto src = PlaneBlock(px.data(), 4, kWidth, kHeight);
    const TMaskParams rows[] = {
        {0, 255, 0, 255, 0, 255, CHistogramHSLBMaskIF::kNoGreyCut}, // everything but the cuts' ends
        {200, 20, 0, 255, 10, 240, 5},                               // wrapped saturation
        {30, 180, 220, 40, 0, 250, 0},                               // wrapped lightness
        {0, 255, 100, 100, 99, 101, 255},                            // the grey cut leaves nothing
        {50, 50, 0, 255, 255, 0, -1},                                // cuts that cover everything
    };
    for (const uint8_t* weights : {randomWeights, hueMask})
    for (const TMaskParams& m : rows) {
        SCOPED_TRACE(testing::Message() << (weights == hueMask ? "hue mask " : "") << int(m.satFrom) << ".." << int(m.satTo) << " " << int(m.lightFrom)
                                        << ".." << int(m.lightTo) << " cuts " << int(m.darkCut) << "/"
                                        << int(m.lightCut) << "/" << m.greyCut);
        // Rectangles into one record, as bands of one call would be; odd
        // and even widths, one of a single column.
        const VRect first{0, 0, 37, kWidth}, second{37, 5, kHeight, 91}, third{40, 12, 60, 13},
            fourth{60, 3, kHeight, 20};
        for (bool seeded : {false, true}) {
            CHistogramHSLBMaskIF filter;
            filter.ParamFilter(weights, m.satFrom, m.satTo, m.lightFrom, m.lightTo, m.darkCut, m.lightCut,
                               m.greyCut);
            THistogramHSLB expected = filter.Histogram();
            if (seeded) {
                // Sums that are no whole numbers cannot be gathered in integers.
                expected.hue[7] = 0.25L;
                expected.lightness[200] = 1e30L;
                std::memcpy(filter.GetFilterDataAddr(), &expected, sizeof expected);
            }
            for (VRect rect : {first, second, third, fourth}) {
                ASSERT_EQ(filter.Filter(&src, nullptr, &rect, &rect), 0);
                PixelByPixel(expected, weights, m, px, rect, kWidth);
            }
            EXPECT_EQ(std::memcmp(&filter.Histogram(), &expected, sizeof expected), 0) << "seeded " << seeded;
            EXPECT_EQ(filter.Histogram().count, expected.count);
        }
    }
}

} // namespace
