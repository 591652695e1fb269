// The curve, invert, coverage and coloration pixel filters of the
// separation layers.
#include "CBlackWhiteIC.h"
#include "CColorationIF.h"
#include "CCurveIF.h"
#include "CInvertIF.h"
#include "PlaneBlock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using qelTypes::TImageRect;
using qelTypes::VRect;

// `planes` planes one after the other, `width` x `height` pixels each.
TImageRect planar(uint8_t* data, int planes, int width, int height = 1)
{
    // PlaneBlock's strides are replaced so that a pixel's samples lie a whole plane apart: sample
    // (plane p, row y, column x) is byte p * width * height + y * width + x. With three planes of
    // width 2, six bytes split into the pairs 0-1, 2-3 and 4-5.
    TImageRect r = PlaneBlock(data, planes, width, height);
    r.colBytes = 1;
    r.rowBytes = width;
    r.planeBytes = int64_t(width) * height;
    return r;
}

TEST(CurveFilter, MapsEveryPlaneOfEitherLayout)
{
    CCurveIF curve;
    std::vector<uint8_t> in = {0, 10, 20, 30, 40, 50}, out(6, 9);
    // Rectangles run top, left, bottom, right with the far edges exclusive, so this is one row of
    // two pixels.
    VRect rect{0, 0, 1, 2};
    auto src = PlaneBlock(in.data(), 3, 2), dst = PlaneBlock(out.data(), 3, 2);
    ASSERT_EQ(curve.Filter(&src, &dst, &rect, &rect), 0);
    EXPECT_EQ(out, in) << "the constructor's table is the identity";

    // The address leads to the table the filter reads, so writing through it changes the next
    // Filter call without a setter.
    auto* table = reinterpret_cast<uint8_t*>(curve.GetFilterDataAddr());
    for (int k = 0; k < 256; ++k)
        table[k] = uint8_t(k / 2);
    auto psrc = planar(in.data(), 3, 2), pdst = planar(out.data(), 3, 2);
    ASSERT_EQ(curve.Filter(&psrc, &pdst, &rect, &rect), 0);
    EXPECT_EQ(out, (std::vector<uint8_t>{0, 5, 10, 15, 20, 25}));

    // The filler 9 is a value the halving table gives for none of these inputs, so a stray write
    // would show.
    std::vector<uint8_t> untouched(6, 9);
    auto mixed = PlaneBlock(untouched.data(), 3, 2);
    // Differing layouts still return 0, so the result code alone does not tell a caller that
    // pixels were written.
    EXPECT_EQ(curve.Filter(&psrc, &mixed, &rect, &rect), 0);
    EXPECT_EQ(untouched, std::vector<uint8_t>(6, 9)) << "layouts that differ are left alone";
    // A source with fewer planes than the destination is refused.
    auto one = PlaneBlock(in.data(), 1, 2);
    EXPECT_EQ(curve.Filter(&one, &mixed, &rect, &rect), -50);
    EXPECT_EQ(untouched, std::vector<uint8_t>(6, 9));
}

TEST(InvertFilter, InvertsInPlaceAndAtAnOffset)
{
    CInvertIF invert;
    std::vector<uint8_t> px = {0, 1, 128, 255};
    auto block = PlaneBlock(px.data(), 1, 4);
    // Columns 2 and 3 only: 128 becomes 127 and 255 becomes 0, while the first two bytes must
    // survive.
    VRect right{0, 2, 1, 4};
    ASSERT_EQ(invert.Filter(&block, &block, &right, &right), 0);
    EXPECT_EQ(px, (std::vector<uint8_t>{0, 1, 127, 0}));
}

TEST(CoverageComposition, WhiteOnlyWhereBothHoldNoInk)
{
    CBlackWhiteIC bw;
    std::vector<uint8_t> a = {255, 255, 0, 254}, b = {255, 254, 0, 1}, out(4, 7);
    auto ra = PlaneBlock(a.data(), 1, 4), rb = PlaneBlock(b.data(), 1, 4), rd = PlaneBlock(out.data(), 1, 4);
    VRect rect{0, 0, 1, 4};
    ASSERT_EQ(bw.Filter(&ra, &rb, &rd, &rect, &rect, &rect), 0);
    EXPECT_EQ(out, (std::vector<uint8_t>{255, 0, 0, 0}));
    // The filter data is one int32 that the sum of both sources must equal to give 255. The sums
    // here are 510, 509, 0 and 255, so 510 picks the first pixel and 255 only the last; a "not
    // less than" comparison would fail the second check.
    EXPECT_EQ(*reinterpret_cast<int32_t*>(bw.GetFilterDataAddr()), 510);
    *reinterpret_cast<int32_t*>(bw.GetFilterDataAddr()) = 255;
    ASSERT_EQ(bw.FilterVec(&ra, &rb, &rd, &rect, &rect, &rect), 0);
    EXPECT_EQ(out, (std::vector<uint8_t>{0, 0, 0, 255}));
    EXPECT_EQ(bw.FilterByte(&ra, nullptr, &rd, &rect, &rect, &rect), -50);
}

// Colour tables of 256 four-byte entries.
std::vector<uint8_t> ramp(uint8_t r, uint8_t g, uint8_t b)
{
    // Entry 0 is the full colour, entry 255 white.
    std::vector<uint8_t> t(1024);
    for (int k = 0; k < 256; ++k) {
        // The division truncates but both ends stay exact. For ramp(0, 200, 255), entry 127 is
        // 127, 200 + 6985 / 255 = 227, and 255.
        t[size_t(k) * 4 + 0] = uint8_t(r + (255 - r) * k / 255);
        t[size_t(k) * 4 + 1] = uint8_t(g + (255 - g) * k / 255);
        t[size_t(k) * 4 + 2] = uint8_t(b + (255 - b) * k / 255);
    }
    return t;
}

// The record keeps bare pointers to the colour and value tables, so those vectors must outlive
// each run. rgb is both the starting picture and the result, and its size sets the width: channels
// needs two bytes for every three of rgb.
struct TColoration {
    CColorationIF f;
    CColorationIF::TRecord r{};
    std::vector<uint8_t> channels; // two channels a pixel
    std::vector<uint8_t> rgb;
    std::vector<uint8_t> run()
    {
        f.SetFilterData(reinterpret_cast<char*>(&r));
        const int w = int(rgb.size() / 3);
        auto src = PlaneBlock(channels.data(), 2, w), dst = PlaneBlock(rgb.data(), 3, w);
        VRect rect{0, 0, 1, w};
        EXPECT_EQ(f.Filter(&src, &dst, &rect, &rect), 0);
        return rgb;
    }
};

TEST(ColorationFilter, StartColourAndInks)
{
    TColoration t;
    t.channels = {0, 0, 0, 0, 0, 0};
    t.rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // With the start flag set, the old contents of rgb don't matter; the zeroed record has a count
    // of 0, so nothing is blended over the start colour.
    t.r.startFlag = 1;
    t.r.startColour[0] = 250;
    t.r.startColour[1] = 240;
    t.r.startColour[2] = 230;
    EXPECT_EQ(t.run(), (std::vector<uint8_t>{250, 240, 230, 250, 240, 230, 250, 240, 230})) << "no channel";

    // Channel 0 multiplies a cyan ramp, channel 1 burns a yellow one; the
    // pixels hold no ink, full ink in one, half ink in both.
    const auto cyan = ramp(0, 200, 255), yellow = ramp(255, 255, 0);
    t.r.count = 2;
    t.r.startColour[0] = t.r.startColour[1] = t.r.startColour[2] = 255;
    t.r.blend[0] = CColorationIF::kMultiply;
    t.r.blend[1] = CColorationIF::kBurn;
    t.r.opacity[0] = t.r.opacity[1] = 255;
    t.r.colours[0] = cyan.data();
    t.r.colours[1] = yellow.data();
    t.channels = {255, 255, 0, 255, 127, 127};
    // The ink amount is (128 * 255 + 255) >> 8 = 128, which gives entry 127.
    const int half = 255 - (((255 - 127) * 255 + 255) >> 8); // entry 127
    const uint8_t* c = &cyan[size_t(half) * 4];
    const uint8_t* y = &yellow[size_t(half) * 4];
    const int g = (255 * c[1] + 255) >> 8;
    // Burn adds up how far both colours fall short of 255: 128 from yellow and 0 from the
    // multiplied cyan leave 127. The third pixel is thus 127, 227, 127.
    const int burnt = 255 - ((255 - y[2]) + (255 - ((255 * c[2] + 255) >> 8)));
    EXPECT_EQ(t.run(), (std::vector<uint8_t>{255, 255, 255, 0, 200, 255, uint8_t((255 * c[0] + 255) >> 8),
                                             uint8_t(std::min(g, 255 - (255 - y[1]))), uint8_t(burnt)}));

    // A skipped blend, and half the opacity: amount 128 picks entry 127.
    t.r.blend[1] = CColorationIF::kSkip;
    t.r.opacity[0] = 128;
    // Without the start colour the blend works on rgb as given; over white, multiply returns the
    // table entry itself.
    t.r.startFlag = 0;
    t.channels = {0, 0};
    t.rgb = {255, 255, 255};
    EXPECT_EQ(t.run(), (std::vector<uint8_t>{cyan[127 * 4], cyan[127 * 4 + 1], cyan[127 * 4 + 2]}));
}

TEST(ColorationFilter, ValueTablesOnlyInVersionTwo)
{
    TColoration t;
    const auto red = ramp(255, 0, 0);
    std::vector<uint8_t> none(256, 255); // every value to no ink
    t.r.count = 1;
    t.r.blend[0] = CColorationIF::kMultiply;
    t.r.opacity[0] = 255;
    t.r.colours[0] = red.data();
    t.r.values[0] = none.data();
    t.channels = {0, 0};
    t.rgb = {255, 255, 255};
    t.r.version = 1;
    EXPECT_EQ(t.run(), (std::vector<uint8_t>{255, 0, 0}));
    // Back to white, because the previous run left red here and multiplying by white would keep it
    // red.
    t.rgb = {255, 255, 255};
    t.r.version = 2;
    EXPECT_EQ(t.run(), (std::vector<uint8_t>{255, 255, 255}));
    // A count beyond the record or a destination of fewer than three planes.
    t.r.count = 1000;
    t.f.SetFilterData(reinterpret_cast<char*>(&t.r));
    auto src = PlaneBlock(t.channels.data(), 2, 1), dst = PlaneBlock(t.rgb.data(), 3, 1);
    VRect rect{0, 0, 1, 1};
    EXPECT_EQ(t.f.Filter(&src, &dst, &rect, &rect), -50) << "56 channels asked of a two-plane source";
    dst = PlaneBlock(t.rgb.data(), 2, 1);
    // A count of 0 asks nothing of the source, so the refusal can come only from the two-plane
    // destination.
    t.r.count = 0;
    t.f.SetFilterData(reinterpret_cast<char*>(&t.r));
    EXPECT_EQ(t.f.Filter(&src, &dst, &rect, &rect), -50);
}

TEST(ColorationFilter, SourceIsTheDestinationMapWithEveryInk)
{
    CColorationIF f;
    qelTypes::TChannelMap dstMap{}, srcMap{};
    dstMap.mode = 3;
    dstMap.composite = 7;
    dstMap.transparency = 1;
    VRect dstRect{1, 2, 3, 4}, srcRect{};
    int mode = 0;
    ASSERT_EQ(f.CalculateSrcInfo(&srcRect, &srcMap, &mode, &dstRect, &dstMap, 7), 0);
    EXPECT_EQ(srcRect.bottom, 3);
    // The mode follows the value passed in last, not the 3 in the destination map.
    EXPECT_EQ(mode, 7);
    EXPECT_EQ(srcMap.transparency, 1u);
    // Bit 40 is not in the destination's 7, so the filter must have added it; the constant needs
    // 64 bits to reach it.
    EXPECT_NE(srcMap.composite & (1ull << 40), 0u);
    EXPECT_NE(srcMap.extra & 1, 0u);
}

} // namespace
