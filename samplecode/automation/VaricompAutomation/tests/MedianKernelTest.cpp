// The median pixel filter's fast kernels (3 x 3 network, running
// histogram) held to the window-copy and selection pass byte for byte: random channels of many sizes
// (destinations narrower and lower than the window included), every radius the filter takes, interleaved and
// planar sources, rectangles inside larger blocks, and the blocks the histogram leaves to the selection.
#include "CMedianIF.h"
#include "PlaneBlock.h"
#include "UPSLayerProcs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using qelTypes::TImageRect;
using qelTypes::VRect;

// How a test fills its samples.
enum class Spread { Uniform, FewLevels, Speckled };

uint8_t draw(std::mt19937& random, Spread spread)
{
    switch (spread) {
    case Spread::Uniform:
        return uint8_t(random());
    case Spread::FewLevels:
        return uint8_t(random() % 3 * 127);
    case Spread::Speckled:
        return random() % 16 ? 255 : uint8_t(random() % 4);
    }
    return 0;
}

void setUp(CMedianIF& median, int32_t separation, int32_t radius)
{
    CMedianIF::TRecord record{};
    record.intensity = 255;
    record.separation = separation;
    record.radius = radius;
    median.SetFilterData(reinterpret_cast<char*>(&record));
}

// One pass over a source of `planes` planes, `margin` extra pixels above
// and left of the source rectangle, into a 3-plane interleaved destination
// whose rectangle starts at (1, 2).
struct TCase {
    int width, height, radius, planes = 2, separation = 1;
    bool planar = false;
    int margin = 0;
    Spread spread = Spread::Uniform;
    unsigned seed = 1;
};

std::string describe(const TCase& c)
{
    return std::to_string(c.width) + "x" + std::to_string(c.height) + " radius " + std::to_string(c.radius) +
           (c.planar ? " planar" : " interleaved") + " margin " + std::to_string(c.margin) + " spread " +
           std::to_string(int(c.spread));
}

struct TRun {
    std::vector<uint8_t> channel;
    int16_t result;
};

// The pass through FilterByte (bySelection false) or the selection alone.
TRun run(const TCase& c, bool bySelection, int bands = 1)
{
    const int sw = c.width + 2 * c.radius + c.margin, sh = c.height + 2 * c.radius + c.margin;
    std::vector<uint8_t> source(size_t(sw) * sh * c.planes);
    std::mt19937 random(c.seed);
    for (auto& b : source)
        b = draw(random, c.spread);
    TImageRect src = PlaneBlock(source.data(), c.planes, sw, sh);
    if (c.planar) {
        src.colBytes = 1;
        src.rowBytes = sw;
        src.planeBytes = int64_t(sw) * sh;
    }
    const int dw = c.width + 3, dh = c.height + 2;
    std::vector<uint8_t> channel(size_t(dw) * dh * 3, 77);
    TImageRect dst = PlaneBlock(channel.data(), 3, dw, dh);
    VRect srcRect{c.margin, c.margin, sh, sw};
    VRect dstRect{1, 2, 1 + c.height, 2 + c.width};
    CMedianIF median;
    setUp(median, c.separation, c.radius);
    int16_t result;
    if (bySelection)
        result = median.FilterByteBySelection(&src, &dst, &srcRect, &dstRect);
    else if (bands == 1)
        result = median.Filter(&src, &dst, &srcRect, &dstRect);
    else {
        const int32_t configured = UPSLayerProcs::sAsyncFilterCount;
        UPSLayerProcs::sAsyncFilterCount = bands;
        result = UPSLayerProcs::_asyncImageFilter(&median, &src, &dst, &srcRect, &dstRect);
        UPSLayerProcs::sAsyncFilterCount = configured;
    }
    return TRun{channel, result};
}

void expectSame(const TCase& c, int bands = 1)
{
    const TRun reference = run(c, true), fast = run(c, false, bands);
    ASSERT_EQ(fast.result, reference.result) << describe(c);
    ASSERT_EQ(fast.channel, reference.channel) << describe(c);
}

TEST(MedianKernel, EveryRadiusOnSmallAndNarrowChannels)
{
    for (int r = 1; r <= CMedianIF::kMaxRadius; ++r) {
        const int side = 2 * r + 1;
        const int longest = std::min(side - 1, 40);
        const std::vector<std::pair<int, int>> sizes = {{1, 1}, {2, 3}, {longest, 1}, {1, longest}};
        // Large windows take one spread each, by turns, to keep the
        // selection's share of the run short.
        std::vector<Spread> spreads = {Spread::Uniform, Spread::FewLevels};
        if (r > 8)
            spreads = {r % 2 ? Spread::Uniform : Spread::FewLevels};
        for (const auto& [w, h] : sizes)
            for (Spread spread : spreads)
                for (bool planar : {false, true}) {
                    TCase c{w, h, r};
                    c.spread = spread;
                    c.planar = planar;
                    c.seed = unsigned(r * 100 + w * 10 + h);
                    expectSame(c);
                }
    }
}

TEST(MedianKernel, LargerChannelsLayoutsAndSpreads)
{
    // Widths and heights around the window's side and well past it, each
    // with samples spread evenly, on a few levels (ties at the median) and
    // nearly all 255 (the median at an end of the range).
    const std::vector<std::pair<int, int>> sizes = {{37, 29}, {64, 5}, {6, 70}, {7, 7}, {129, 3}};
    unsigned seed = 1;
    for (int r : {1, 2, 3, 4, 7, 16})
        for (const auto& [w, h] : sizes)
            for (Spread spread : {Spread::Uniform, Spread::FewLevels, Spread::Speckled})
                for (bool planar : {false, true}) {
                    TCase c{w, h, r};
                    c.spread = spread;
                    c.planar = planar;
                    c.margin = int(seed % 3);
                    c.planes = 1 + int(seed % 3);
                    c.separation = int(seed % unsigned(c.planes));
                    c.seed = seed++;
                    expectSame(c);
                }
}

TEST(MedianKernel, BandsAtOnceMatchTheSelection)
{
    for (int r : {1, 3})
        for (bool planar : {false, true}) {
            TCase c{61, 83, r};
            c.planar = planar;
            c.seed = unsigned(40 + r);
            expectSame(c, 8);
        }
}

TEST(MedianKernel, BlocksTheFastKernelsLeaveToTheSelection)
{
    // Planes out of natural order: the window copy refuses them, and the
    // pass answers its refusal with what the selection makes of that.
    {
        const int w = 5, h = 4, r = 1;
        std::vector<uint8_t> source(size_t(w + 2) * (h + 2) * 2, 9), a(size_t(w) * h, 77), b = a;
        TImageRect src = PlaneBlock(source.data(), 2, w + 2, h + 2);
        std::swap(src.planeMap[0], src.planeMap[1]);
        TImageRect da = PlaneBlock(a.data(), 1, w, h), db = PlaneBlock(b.data(), 1, w, h);
        VRect srcRect{0, 0, h + 2, w + 2}, dstRect{0, 0, h, w};
        CMedianIF median;
        setUp(median, 1, r);
        const int16_t reference = median.FilterByteBySelection(&src, &db, &srcRect, &dstRect);
        EXPECT_NE(reference, 0);
        EXPECT_EQ(median.Filter(&src, &da, &srcRect, &dstRect), reference);
        EXPECT_EQ(a, b);
    }
    // The destination is the source's own plane, the rectangle under the
    // windows' centres: each window reads medians already written above and
    // left of it, as the pixel-by-pixel order does.
    for (int r : {1, 3}) {
        const int w = 23, h = 17, sw = w + 2 * r, sh = h + 2 * r;
        std::vector<uint8_t> a(size_t(sw) * sh);
        std::mt19937 random{unsigned(r)};
        for (auto& v : a)
            v = uint8_t(random());
        std::vector<uint8_t> b = a;
        CMedianIF median;
        setUp(median, 0, r);
        VRect srcRect{0, 0, sh, sw}, dstRect{r, r, r + h, r + w};
        TImageRect sa = PlaneBlock(a.data(), 1, sw, sh), sb = PlaneBlock(b.data(), 1, sw, sh);
        TImageRect da = sa, db = sb;
        ASSERT_EQ(median.FilterByteBySelection(&sb, &db, &srcRect, &dstRect), 0);
        ASSERT_EQ(median.Filter(&sa, &da, &srcRect, &dstRect), 0);
        EXPECT_EQ(a, b) << "radius " << r;
    }
}

} // namespace
