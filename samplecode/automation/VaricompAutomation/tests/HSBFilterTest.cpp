/*
 * Runs the hue, saturation and brightness separation filter over small tiles and compares the
 * resulting channel bytes, where 255 is no ink and 0 is full ink. Settings come from two places:
 * contrast, spot colour and base colour sit on the separation item, while mode, intensity and
 * curves sit on the filter. PrepareImageFilter gathers them into the record that the image filter
 * works from, so a test that reads the record directly must prepare it first. The later tests call
 * the per-pixel forms, edit the curves with byte tables and copy a filter.
 */
#include "CConvertRGBLABHSBIF.h"
#include "CCurveKinds.h"
#include "CNewDataController.h"
#include "CSepFilterHSB.h"
#include "CSeparationHSBIF.h"
#include "CSeparationItem.h"
#include "SeparationTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using septest::TTile;

// A filter that selects everything: full hue, brightness and saturation.
struct TFixture {
    // The order of these members matters: item is built with the address of mc, so mc must be
    // constructed before it and destroyed after it.
    CNewDataController mc;
    CSeparationItem item{&mc, nullptr};
    CSepFilterHSB* filter;
    TFixture()
    {
        // The cast is unchecked and relies on this four-character code making a CSepFilterHSB.
        filter = static_cast<CSepFilterHSB*>(item.NewFilter(QelFourCC("sHSB")));
        filter->GetCurveHue()->Reset(1, nullptr);
    }
};

const std::vector<std::array<uint8_t, 3>> kRed = {{255, 0, 0}};

TEST(HSBFilter, NothingSelectedWithoutAHue)
{
    CNewDataController mc;
    CSepFilterHSB f(&mc, nullptr);
    TTile tile({{255, 0, 0}, {10, 200, 40}, {0, 0, 255}}, 200);
    // The start value 200 leaves room both ways, so ink added or removed by mistake would show.
    EXPECT_EQ(tile.run(f), (std::vector<uint8_t>{200, 200, 200}));
    EXPECT_TRUE(f.GetImageFilter()->IsParallelFilter());
}

TEST(HSBFilter, GreyPreviewByContrastAndIntensity)
{
    TFixture fx;
    // Red: lightness 127. Contrast 0 weighs by 255 - lightness (128), then
    // the identity level curve: 127 ink left of 255.
    TTile a(kRed, 255);
    EXPECT_EQ(a.run(*fx.filter)[0], 127);
    // Contrast 255 gives full weight: full ink.
    fx.item.SetContrast(255);
    TTile b(kRed, 255);
    EXPECT_EQ(b.run(*fx.filter)[0], 0);
    // A contrast above 255 is limited to 255 when the record is built.
    fx.item.SetContrast(1000);
    TTile c(kRed, 255);
    EXPECT_EQ(c.run(*fx.filter)[0], 0);
    EXPECT_EQ(static_cast<CSeparationHSBIF*>(fx.filter->GetImageFilter())->Record().contrast, 255.0);
    fx.item.SetContrast(-40);
    // No tile is run here, so the record has to be built by hand before its contrast is read.
    fx.filter->PrepareImageFilter(nullptr);
    EXPECT_EQ(static_cast<CSeparationHSBIF*>(fx.filter->GetImageFilter())->Record().contrast, 0.0);

    // Intensity on the 0..255 scale, half away from zero.
    struct Case {
        int32_t percent, scaled;
    } cases[] = {{100, 255}, {-100, -255}, {50, 128}, {-50, -128}, {0, 0}};
    // The scale is percent * 255 / 100: 50 gives 127.5 and becomes 128, and -50 becomes -128, not
    // -127.
    for (const Case& k : cases) {
        fx.filter->SetIntensity(k.percent);
        fx.filter->PrepareImageFilter(nullptr);
        EXPECT_EQ(static_cast<CSeparationHSBIF*>(fx.filter->GetImageFilter())->Record().intensity, k.scaled);
    }
    // A negative intensity removes ink in mode 0.
    fx.item.SetContrast(255);
    fx.filter->SetIntensity(-100);
    // The tile starts at 0, full ink, since removal could not be seen on a channel already at 255.
    TTile d(kRed, 0);
    EXPECT_EQ(d.run(*fx.filter)[0], 255);
}

TEST(HSBFilter, ThreeModesAndTheirExchangeByNegativeIntensity)
{
    TFixture fx; // contrast 0: the selection of red leaves v = 127
    struct Case {
        int32_t mode, intensity;
        uint8_t start, result;
    } cases[] = {
        {1, 100, 0, 127},  {1, 100, 255, 255}, {1, 100, 100, 177}, {2, 100, 0, 128}, {2, 100, 255, 255},
        {2, -100, 0, 127}, {1, -100, 0, 128},  {0, 100, 255, 127}, {3, 100, 77, 77},
    };
    // Mode 1 moves the channel towards 255 by v/255 of the distance left: from 100 that is 155 *
    // 127 / 255 = 77, giving 177. Mode 2 takes 0 to 128, the complement of v. A negative intensity
    // swaps these two results, and mode 3 leaves the channel alone.
    for (const Case& k : cases) {
        fx.filter->SetMode(k.mode);
        fx.filter->SetIntensity(k.intensity);
        TTile t(kRed, k.start);
        EXPECT_EQ(t.run(*fx.filter)[0], k.result)
            << "mode " << k.mode << " intensity " << k.intensity << " start " << int(k.start);
    }
}

TEST(HSBFilter, NeutralPixelsAreNeverChanged)
{
    TFixture fx;
    fx.item.SetContrast(255);
    for (int32_t preview : {0, 1}) {
        // The spread is the largest component minus the smallest: 1, 0, 1 and 2 here. A difference
        // of 1 therefore still counts as neutral.
        TTile t({{128, 129, 128}, {0, 0, 0}, {255, 254, 255}, {128, 130, 128}}, 90);
        const auto out = t.run(*fx.filter, preview);
        EXPECT_EQ(out[0], 90);
        EXPECT_EQ(out[1], 90);
        EXPECT_EQ(out[2], 90);
        EXPECT_NE(out[3], 90) << "a spread of 2 is not neutral";
    }
}

TEST(HSBFilter, MaskPreviewLeavesOutLevelLightnessAndSpot)
{
    TFixture fx;
    fx.item.SetSpotColor(1);
    const int32_t ramp[2] = {0, 255};
    fx.filter->GetCurveLevel()->Reset(2, ramp);
    TTile t(kRed, 255);
    EXPECT_EQ(t.run(*fx.filter, 1)[0], 0) << "the full selection, unweighted";
    TTile other(kRed, 40);
    EXPECT_EQ(other.run(*fx.filter, 7)[0], 40) << "an unknown preview kind leaves the channel";
}

TEST(HSBFilter, SpotColourIsAllOrNothing)
{
    TFixture fx;
    fx.item.SetSpotColor(1);
    std::vector<std::array<uint8_t, 3>> pixels;
    // The sweep gives 52 colours from (0, 255, 0) to (255, 0, 127), so that partly selected pixels
    // are among those forced to one end.
    for (int i = 0; i < 256; i += 5)
        pixels.push_back({uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)});
    TTile t(pixels, 255);
    for (uint8_t v : t.run(*fx.filter))
        EXPECT_TRUE(v == 0 || v == 255) << int(v);
}

TEST(HSBFilter, MasksAreAddressedByTheirOwnSteps)
{
    TFixture fx;
    fx.item.SetContrast(255);
    TTile t({{255, 0, 0}, {255, 0, 0}, {255, 0, 0}, {0, 0, 255}}, 255);
    // One mask byte every third byte, unlike the source's ten.
    std::vector<uint8_t> maskBytes = {0, 9, 9, 255, 9, 9, 128, 9, 9, 0};
    // Pixel n reads byte 3n, giving 0, 255, 128 and 0; the 9s are filler that must not be read.
    // The mask only points into maskBytes, which has to outlive the run. Mask 128 on full ink
    // leaves 255 - 128 = 127.
    t.mask = CSeparationIF::TPixelMask{nullptr, maskBytes.data(), 30, 3, 0};
    t.src.masks = &t.mask;
    const auto out = t.run(*fx.filter);
    EXPECT_EQ(out[0], 255) << "mask 0: no ink";
    EXPECT_EQ(out[1], 0) << "mask 255: full ink";
    EXPECT_EQ(out[2], 127);
    EXPECT_EQ(out[3], 255);
}

TEST(HSBFilter, HueBandSelectsItsHueOnly)
{
    CNewDataController mc;
    CSeparationItem item(&mc, nullptr);
    const uint8_t green[4] = {0, 255, 0, 0};
    // The base colour is set before the filter is made, and the hue curve is not reset as in the
    // fixture, so the band comes from this green.
    item.SetColorBase(green, 0);
    item.SetContrast(255);
    auto* f = static_cast<CSepFilterHSB*>(item.NewFilter(QelFourCC("sHSB")));
    TTile t({{0, 255, 0}, {255, 0, 0}, {0, 0, 255}}, 255);
    const auto out = t.run(*f);
    EXPECT_LT(out[0], 60);
    EXPECT_EQ(out[1], 255);
    EXPECT_EQ(out[2], 255);
}

TEST(HSBFilter, SourceInfoAndPerPixelForms)
{
    CSeparationHSBIF f;
    qelTypes::VRect dst{1, 2, 3, 4}, src{};
    qelTypes::TChannelMap map{};
    int mode = 0;
    ASSERT_EQ(f.CalculateSrcInfo(&src, &map, &mode, &dst, nullptr, 7), 0);
    EXPECT_EQ(src.right, 4);
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(map.mode, -1);
    EXPECT_EQ(map.composite, 0x01FFFFFFFFFFFFFFull);
    EXPECT_EQ(map.extra, 0u);
    int h, s, b, l;
    // Hue is scaled to 0..255: blue, at 240 of 360 degrees, is 240 * 255 / 360 = 170, while pure
    // red comes out at the top end, not at 0.
    CSeparationHSBIF::HSBL(255, 0, 0, h, s, b, l);
    EXPECT_EQ(h, 255);
    EXPECT_EQ(l, 127);
    CSeparationHSBIF::HSBL(0, 0, 255, h, s, b, l);
    EXPECT_EQ(h, 170);
    // The forms that derive the planes themselves agree with the tile loop.
    CSeparationHSBIF::TRecord record{};
    std::memset(record.hue, 255, 256);
    std::memset(record.saturation, 255, 256);
    std::memset(record.brightness, 255, 256);
    for (int i = 0; i < 256; ++i)
        record.level[255 - i] = uint8_t(255 - i);
    f.SetFilterData(reinterpret_cast<char*>(&record));
    EXPECT_EQ(f.FilterPixelGray(255, 0, 0, 255, 255, 255, 127, 255, 1, 1), 127);
    EXPECT_EQ(f.FilterPixelMask(255, 0, 0, 255, 255, 255, 1), 0);
    EXPECT_EQ(f.FilterPixelMask(255, 0, 0, 255, 0, 255, 1), 255);
}

TEST(HSBFilter, AddAndSubtractCurves)
{
    CNewDataController mc;
    CSepFilterHSB f(&mc, nullptr);
    for (CCurveBezier* c :
         {static_cast<CCurveBezier*>(f.GetCurveHue()), static_cast<CCurveBezier*>(f.GetCurveSaturation()),
          static_cast<CCurveBezier*>(f.GetCurveBrightness())})
        c->SetMode(CCurve::kModeFree);
    std::vector<uint8_t> bytes(256, 100);
    // The return value tells whether a curve changed, so 0 here is not an error code.
    EXPECT_EQ(f.SubtractCurve(bytes.data(), nullptr, bytes.data(), 256), 0);
    EXPECT_EQ(f.GetCurveSaturation()->CountItems(), 5) << "nothing changed";
    EXPECT_EQ(f.AddCurve(bytes.data(), nullptr, bytes.data(), 256, 1), 1);
    EXPECT_EQ(f.GetCurveHue()->CountItems(), 4 * 256);
    EXPECT_EQ(f.GetCurveBrightness()->CountItems(), 256);
    EXPECT_EQ(f.GetCurveSaturation()->CountItems(), 5) << "a null table leaves its curve";
    EXPECT_EQ(f.GetCurveHue()->GetTable()[10], 100);
    // The hue table held 100 from the add, and 100 - 100 leaves 0. Saturation now gets a table
    // too, so its 5 points become 256.
    EXPECT_EQ(f.SubtractCurve(bytes.data(), bytes.data(), bytes.data(), 256), 1);
    EXPECT_EQ(f.GetCurveHue()->GetTable()[10], 0);
    EXPECT_EQ(f.GetCurveSaturation()->CountItems(), 256);
}

TEST(HSBFilter, CopyKeepsCurvesAndIntensity)
{
    CNewDataController mc;
    CSepFilterHSB f(&mc, 85, nullptr);
    f.SetIntensity(40);
    f.SetName("Copy me");
    f.GetCurveLevel()->LockAdd();
    CSepFilterHSB g(&f, nullptr);
    EXPECT_EQ(g.GetIntensity(), 40);
    EXPECT_TRUE(*g.GetCurveHue() == *f.GetCurveHue());
    EXPECT_TRUE(g.GetCurveLevel()->IsLockedAdd());
    // A shared image filter would mean a shared record, and preparing one filter would change what
    // the other runs with.
    EXPECT_NE(g.GetImageFilter(), f.GetImageFilter());
    char name[40];
    g.GetName(name, sizeof name);
    EXPECT_STREQ(name, "Copy me");
}

} // namespace
