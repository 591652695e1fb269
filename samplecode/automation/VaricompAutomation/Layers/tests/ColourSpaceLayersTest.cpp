// The colour-space conversion filters through the host's suite, the HSLB
// conversion and its preview layer.
#include "CConvertColorSpaceIF.h"
#include "CConvertHSLBColorSpaceIF.h"
#include "CConvertHSLGColorSpaceIF.h"
#include "CNewDataController.h"
#include "CPILayerCConvertHSLBColorSpace.h"
#include "CPILayerPort.h"
#include "HostFixture.h"

#include "qelsdk/PISuiteNames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using qelTypes::TChannelMap;
using qelTypes::TImageRect;
using qelTypes::VRect;

// Describes the caller's buffer without copying it, so the buffer must outlive the result. Samples
// of one pixel lie side by side: with 3 planes and width 250, a row takes 750 bytes, and plane 1
// of the pixel at x 2, y 1 is byte 750 + 6 + 1 = 757.
TImageRect interleaved(uint8_t* data, int planes, int width, int height)
{
    TImageRect r{};
    r.version = 3;
    r.bounds = VRect{0, 0, height, width};
    r.hiPlane = int16_t(planes - 1);
    r.colBytes = planes;
    r.rowBytes = int64_t(planes) * width;
    r.planeBytes = 1;
    std::memcpy(r.planeMap, qelTypes::kNormalPlaneMap.data(), sizeof r.planeMap);
    r.data = data;
    r.depth = 8;
    return r;
}

// A memory controller that hands out nothing.
class Exhausted : public CNewDataController {
public:
    char* Alloc(int) override { return nullptr; }
};

class ColourSpaces : public qelhost::testing::HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        colorSpace = const_cast<PSColorSpaceSuite1*>(
            suite<PSColorSpaceSuite1>(kPSColorSpaceSuite, kPSColorSpaceSuiteVersion1));
    }
    // Takes the number of journal entries counted before a call and returns the Convert8 lines
    // added since, in order. Read it before using direct(), which calls the same suite function.
    std::vector<std::string> conversions(size_t mark)
    {
        std::vector<std::string> out;
        const auto all = host().journal().entries();
        for (size_t i = mark; i < all.size(); ++i)
            if (all[i].rfind("ColorSpace.Convert8", 0) == 0)
                out.push_back(all[i]);
        return out;
    }
    // The suite's answer for one colour.
    std::array<uint8_t, 4> direct(int16_t from, int16_t to, std::array<uint8_t, 4> c)
    {
        // Convert8 works in place, so this copy is both the input and the answer. The tests put
        // RGB in slots 1 to 3 and grey in slot 3, with slot 0 left at zero.
        Color8 colour = {c[0], c[1], c[2], c[3]};
        EXPECT_EQ(colorSpace->Convert8(from, to, &colour, 1), 0);
        return {colour[0], colour[1], colour[2], colour[3]};
    }

    PSColorSpaceSuite1* colorSpace = nullptr;
    CNewDataController memory;
};

TEST_F(ColourSpaces, HslAndGreyPlanesComeFromTheSuiteInChunks)
{
    // 250 x 200 pixels: two calls of 32000 and one of the rest.
    const int W = 250, H = 200;
    std::vector<uint8_t> rgb(size_t(W) * H * 3), out(size_t(W) * H * 4, 7);
    // i * 37 alone repeats every 256 samples; i / 700 shifts the pattern along the buffer, so
    // pixels fetched from a wrong offset are more likely to show.
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = uint8_t(i * 37 + i / 700);
    auto src = interleaved(rgb.data(), 3, W, H), dst = interleaved(out.data(), 4, W, H);
    CConvertHSLGColorSpaceIF filter(colorSpace, &memory);
    // This filter's data is a single source space, here RGB; its two targets, HSL and grey, are
    // fixed. The plain conversion filter below takes a pair instead, source first and target
    // second.
    int16_t space = 0;
    filter.SetFilterData(reinterpret_cast<char*>(&space));
    VRect rect{0, 0, H, W};
    const size_t mark = host().journal().entries().size();
    ASSERT_EQ(filter.Filter(&src, &dst, &rect, &rect), 0);
    // The 50000 pixels split into 32000 + 18000 for each target. Both HSL calls (space 5) come
    // before the first grey call (space 4), so the order of the passes is checked too.
    EXPECT_EQ(conversions(mark),
              (std::vector<std::string>{"ColorSpace.Convert8 0 5 32000", "ColorSpace.Convert8 0 5 18000",
                                        "ColorSpace.Convert8 0 4 32000", "ColorSpace.Convert8 0 4 18000"}));
    EXPECT_EQ(filter.DestinationSpace(), 5);
    // Pixels 31999 and 32000 lie on either side of the chunk border and 49999 is the last one,
    // where a wrong offset or a short last chunk would show.
    for (int i : {0, 1, 31999, 32000, 49999}) {
        const uint8_t* p = &rgb[size_t(i) * 3];
        const auto hsl = direct(0, 5, {0, p[0], p[1], p[2]});
        const auto grey = direct(0, 4, {0, p[0], p[1], p[2]});
        // The destination pixel has four bytes: the three HSL components from slots 1 to 3, then
        // grey, which the suite leaves in slot 3.
        const uint8_t* q = &out[size_t(i) * 4];
        EXPECT_EQ((std::array<uint8_t, 4>{q[0], q[1], q[2], q[3]}),
                  (std::array<uint8_t, 4>{hsl[1], hsl[2], hsl[3], grey[3]}))
            << "pixel " << i;
    }
}

TEST_F(ColourSpaces, GreyToRgbFillsAllThreePlanes)
{
    std::vector<uint8_t> grey = {0, 100, 255}, out(9, 7);
    auto src = interleaved(grey.data(), 1, 3, 1), dst = interleaved(out.data(), 3, 3, 1);
    CConvertColorSpaceIF filter(colorSpace, &memory);
    int16_t spaces[2] = {4, 0};
    filter.SetFilterData(reinterpret_cast<char*>(spaces));
    VRect rect{0, 0, 1, 3};
    ASSERT_EQ(filter.Filter(&src, &dst, &rect, &rect), 0);
    for (int i = 0; i < 3; ++i) {
        const auto rgb = direct(4, 0, {0, 0, 0, grey[size_t(i)]});
        EXPECT_EQ(out[size_t(i) * 3], rgb[1]);
        EXPECT_EQ(out[size_t(i) * 3 + 1], rgb[2]);
        EXPECT_EQ(out[size_t(i) * 3 + 2], rgb[3]);
    }
    // Bytes 3 and 4 are the first two planes of the middle pixel, whose grey is 100.
    EXPECT_EQ(out[3], out[4]) << "a grey stays neutral";
}

TEST_F(ColourSpaces, SourceModesAndRefusals)
{
    CConvertColorSpaceIF filter(colorSpace, &memory);
    const VRect dst{0, 0, 4, 5};
    TChannelMap dstMap{};
    dstMap.composite = 1;
    dstMap.extra = 0x4;
    // Indexed by the filter's source space: space 0 must ask for mode 3, space 4 for mode 1. The
    // six entries cover spaces 0 to 5; space 6 is refused with -50, and the loop moves on before
    // it would read past the table.
    const int modes[] = {3, 6, 4, 9, 1, 5};
    for (int16_t space = 0; space <= 6; ++space) {
        int16_t spaces[2] = {space, 0};
        filter.SetFilterData(reinterpret_cast<char*>(spaces));
        VRect srcRect{};
        TChannelMap srcMap{};
        int mode = 0;
        const int16_t code = filter.CalculateSrcInfo(&srcRect, &srcMap, &mode, &dst, &dstMap, 3);
        if (space > 5) {
            EXPECT_EQ(code, -50);
            continue;
        }
        ASSERT_EQ(code, 0);
        EXPECT_EQ(mode, modes[space]);
        // The destination map names one composite channel, but the source map comes back with its
        // low 57 composite bits set: the destination's choice of planes does not narrow what a
        // conversion reads.
        EXPECT_EQ(srcMap.composite, 0x01FFFFFFFFFFFFFFull);
        EXPECT_EQ(srcMap.extra, 0x4u) << "the plain filter starts from the destination's map";
        EXPECT_EQ(srcRect.right, 5);
    }
    CConvertHSLGColorSpaceIF hslg(colorSpace, &memory);
    TChannelMap srcMap{};
    int mode = 0;
    // A null source rectangle is accepted; the map and the mode are still filled in.
    ASSERT_EQ(hslg.CalculateSrcInfo(nullptr, &srcMap, &mode, &dst, &dstMap, 5), 0);
    EXPECT_EQ(srcMap.mode, -1);
    EXPECT_EQ(srcMap.extra, 0u) << "the HSLG filter starts from an empty map";

    Exhausted none;
    CConvertColorSpaceIF starved(colorSpace, &none);
    std::vector<uint8_t> in(12, 1), out(12, 7);
    auto s = interleaved(in.data(), 3, 4, 1), d = interleaved(out.data(), 3, 4, 1);
    VRect rect{0, 0, 1, 4};
    // With no working memory the filter must fail before its first write, so the output keeps its
    // filling of 7.
    EXPECT_EQ(starved.Filter(&s, &d, &rect, &rect), -108);
    EXPECT_EQ(out, std::vector<uint8_t>(12, 7));

    // A destination without the planes of its space is refused, not
    // written past.
    int16_t toRgb[2] = {4, 0};
    filter.SetFilterData(reinterpret_cast<char*>(toRgb));
    std::vector<uint8_t> one(4, 7);
    // RGB needs three planes, 12 bytes for these four pixels, while the destination has one plane
    // of 4 bytes. The refusal has to come before any write.
    auto grey = interleaved(in.data(), 1, 4, 1), narrow = interleaved(one.data(), 1, 4, 1);
    EXPECT_EQ(filter.Filter(&grey, &narrow, &rect, &rect), -50);
    EXPECT_EQ(one, std::vector<uint8_t>(4, 7));
}

TEST(HslbConversion, HueSaturationLightnessBrightness)
{
    // The expected values can be worked out by hand. For 200, 100, 50 the largest is 200 and the
    // smallest 50: brightness is 200, lightness (200 + 50) / 2 = 125, saturation 150 * 255 / 250 =
    // 153, and hue 20 degrees, 20 * 255 / 360 = 14.2, kept as 14. Magenta, at 300 degrees, gives
    // 212.5 and is expected as 212, so fractions are dropped.
    struct Case {
        uint8_t r, g, b, h, s, l, v;
    } cases[] = {
        {255, 0, 0, 0, 255, 127, 255},   {0, 255, 0, 85, 255, 127, 255},    {0, 0, 255, 170, 255, 127, 255},
        {128, 128, 128, 0, 0, 128, 128}, {255, 0, 255, 212, 255, 127, 255}, {200, 100, 50, 14, 153, 125, 200},
    };
    CConvertHSLBColorSpaceIF filter;
    for (const Case& c : cases) {
        uint8_t in[3] = {c.r, c.g, c.b}, out[4] = {};
        auto src = interleaved(in, 3, 1, 1), dst = interleaved(out, 4, 1, 1);
        VRect rect{0, 0, 1, 1};
        ASSERT_EQ(filter.Filter(&src, &dst, &rect, &rect), 0);
        EXPECT_EQ((std::vector<int>{out[0], out[1], out[2], out[3]}), (std::vector<int>{c.h, c.s, c.l, c.v}))
            << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
}

TEST_F(ColourSpaces, HslbLayerAsksForRgbAndHoldsFourPlanes)
{
    CPILayerCConvertHSLBColorSpace layer(const_cast<PSChannelPortsSuite1*>(ports()), &memory);
    ASSERT_EQ(layer.CreateView(nullptr, 3), 3);
    const VRect dst{2, 3, 12, 23};
    TChannelMap asked{};
    asked.mode = 3;
    asked.composite = 0x7;
    VRect srcRect{};
    TChannelMap srcMap{};
    int mode = 0;
    double rate = 0, cost = 0;
    ASSERT_EQ(
        layer.CalculateSrcInfo(&srcRect, &srcMap, &mode, &rate, &cost, &dst, &asked, 5, 0.5, nullptr, 3), 0);
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(rate, 0.5);
    // The cost is the destination's area, 10 rows by 20 columns; the rate of 0.5 passes through
    // without scaling it. The source mode is 3 although the destination mode given is 5.
    EXPECT_EQ(cost, 200.0);
    EXPECT_EQ(srcRect.left, 3);
    EXPECT_EQ(srcMap.composite, 0x01FFFFFFFFFFFFFFull);
    unsigned char changed = 0;
    ASSERT_EQ(layer.DoPrepare(dst, dst, &asked, 3, 1.0, &asked, 8, &changed, 3), 0);
    PIChannelPort list[64];
    int32_t count = 0, transparency = -1;
    // The layer was prepared with a map of three composite channels, yet its port must answer a
    // map of four, one for each plane the conversion writes.
    TChannelMap four{};
    four.mode = 4;
    four.composite = 0xF;
    ASSERT_NE(layer.GetLayerPort(3), nullptr);
    layer.GetLayerPort(3)->GetChannelPortArray(four, list, count, transparency);
    EXPECT_EQ(count, 4);
}

} // namespace
