// The pre-layer's maps and planes, and the curve and coloration preview
// layers: their records, view flags, messages and the curve file.
#include "CColorSamplerIF.h"
#include "CColorationIF.h"
#include "CConvertRGBLABHSBIF.h"
#include "CCurveIF.h"
#include "CNewDataController.h"
#include "CPILayerPreVaricomp.h"
#include "CPILayerSepColorSampler.h"
#include "CPILayerSepColoration.h"
#include "CPILayerSepCurve.h"
#include "CSeparation.h"
#include "CSeparationItem.h"
#include "HostFixture.h"
#include "TColorSamplerData.h"
#include "TempDir.h"
#include "UPSLayerProcs.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using qelTypes::TChannelMap;
using qelTypes::TImageRect;
using qelTypes::VRect;

// Builds a map from bit masks in which each bit selects one channel: 0x7 asks for the first three
// composites and 0x3FF for the first ten. The value-initialised struct leaves every field that
// isn't set here at zero.
TChannelMap mapOf(int16_t mode, uint64_t composite, uint64_t transparency = 0, uint64_t alpha = 0)
{
    TChannelMap m{};
    m.mode = mode;
    m.composite = composite;
    m.transparency = transparency;
    m.extra = alpha;
    return m;
}

class PreviewLayers : public qelhost::testing::HostFixture {
protected:
    // The fixture hands out a const suite, while the layers and ports are constructed with a
    // non-const pointer, hence the cast.
    PSChannelPortsSuite1* suite() { return const_cast<PSChannelPortsSuite1*>(ports()); }
    // The layers get this controller by address. They are locals of the test bodies, so they are
    // gone before this fixture member is destroyed.
    CNewDataController memory;
};

TEST_F(PreviewLayers, PreLayerMapsByColourSpaceCode)
{
    CPILayerPreVaricomp pre(suite(), &memory);
    ASSERT_EQ(pre.CreateView(nullptr, 2), 2);
    // The code goes in as the mode of the layer's map and comes back unchanged as srcMode, while
    // the source map gets a mode and composites of its own. Code 2 gives mode 4 with four
    // composites, code 4 gives mode 1 with one. Codes 1 and 5 give mode -1 and no composites, yet
    // the call still returns 0.
    struct Case {
        int16_t code, mode;
        uint64_t composite;
    } cases[] = {{0, 3, 0x7}, {2, 4, 0xF}, {3, 9, 0x7}, {4, 1, 0x1}, {1, -1, 0}, {5, -1, 0}};
    // The rectangle is written top, left, bottom, right: 10 rows of 20 columns. The expected cost
    // is therefore 10 * 20 = 200 pixels, not scaled by the rate of 0.5 that is passed in.
    const VRect dst{0, 0, 10, 20};
    for (const Case& c : cases) {
        const TChannelMap layer = mapOf(c.code, 0);
        VRect srcRect{};
        TChannelMap srcMap{};
        int srcMode = 0;
        double rate = 0, cost = 0;
        ASSERT_EQ(
            pre.CalculateSrcInfo(&srcRect, &srcMap, &srcMode, &rate, &cost, &dst, nullptr, 3, 0.5, &layer, 2),
            0);
        EXPECT_EQ(srcMap.mode, c.mode) << c.code;
        EXPECT_EQ(srcMap.composite, c.composite) << c.code;
        // Transparency and extra channels are requested with the same 57 low bits for every code,
        // including the two codes that get no composites.
        EXPECT_EQ(srcMap.transparency, 0x01FFFFFFFFFFFFFFull);
        EXPECT_EQ(srcMap.extra, 0x01FFFFFFFFFFFFFFull);
        EXPECT_EQ(srcMode, c.code);
        EXPECT_EQ(rate, 0.5);
        EXPECT_EQ(cost, 200.0);
        EXPECT_EQ(srcRect.right, 20);
    }
}

TEST_F(PreviewLayers, PreLayerWritesTheTenPlanes)
{
    // With 64-pixel tiles, a width of 70 needs a second tile column of only 6 pixels, and a height
    // of 40 doesn't fill one tile row, so partial tiles are exercised in both directions.
    const int W = 70, H = 40;
    const VRect bounds{0, 0, H, W};
    host().config().tileSize = 64;
    CPILayerPort design(suite(), 3, "design", 8);
    ASSERT_EQ(design.SetChannelMap(mapOf(3, 7)), 0);
    ASSERT_EQ(design.SetBounds(bounds), 0);
    std::vector<uint8_t> rgb(size_t(W) * H * 3);
    PIChannelPort list[64];
    int32_t count = 0, transparency = -1;
    design.GetChannelPortArray(mapOf(3, 7), list, count, transparency);
    ASSERT_EQ(count, 3);
    for (int c = 0; c < 3; ++c) {
        std::vector<uint8_t> plane(size_t(W) * H);
        // One assignment fills the plane for the port and the interleaved copy for the converter,
        // so both start from identical pixels. The channels have different steps and offsets and
        // wrap at 256: pixel 1 is 3, 54, 105. A swapped plane would therefore show.
        for (int i = 0; i < W * H; ++i)
            plane[size_t(i)] = rgb[size_t(i) * 3 + c] = uint8_t(i * (c + 3) + c * 50);
        ::VRect rect{0, 0, H, W};
        // The descriptor counts in bits, not bytes: a row of 70 pixels is 560 bits, neighbouring
        // pixels are 8 bits apart, the offset is 0 and the depth 8.
        PixelMemoryDesc m{plane.data(), W * 8, 8, 0, 8};
        ASSERT_EQ(suite()->WritePixelsToBaseLevel(list[c], &rect, &m), 0);
    }
    CPILayerPreVaricomp pre(suite(), &memory);
    ASSERT_EQ(pre.CreateView(nullptr, 1), 1);
    const TChannelMap ten = mapOf(3, 0x3FF);
    unsigned char changed = 0;
    // The view has to be prepared before it can be filtered. The flag is still 0 from its
    // initialisation, so the 1 expected further down comes from these two calls.
    ASSERT_EQ(pre.DoPrepare(bounds, bounds, &ten, 3, 1.0, &ten, 8, &changed, 1), 0);
    const TChannelMap layer = mapOf(0, 0);
    ASSERT_EQ(pre.DoFilter(&design, &bounds, &layer, &changed, nullptr, nullptr, 1), 0);
    EXPECT_EQ(changed, 1);

    // The converter on the same pixels.
    std::vector<uint8_t> planes(size_t(W) * H * 10);
    // Both images are interleaved, and hiPlane is the last plane's index, inclusive. The source
    // has 3 bytes a pixel, the destination 10, so plane 2 of pixel 1 lies at byte 10 + 2 = 12.
    TImageRect src{}, dst{};
    src.version = dst.version = 3;
    src.bounds = dst.bounds = bounds;
    src.hiPlane = 2;
    dst.hiPlane = 9;
    src.colBytes = 3;
    dst.colBytes = 10;
    src.rowBytes = int64_t(W) * 3;
    dst.rowBytes = int64_t(W) * 10;
    src.planeBytes = dst.planeBytes = 1;
    src.data = rgb.data();
    dst.data = planes.data();
    src.depth = dst.depth = 8;
    VRect r = bounds;
    CConvertRGBLABHSBIF converter;
    ASSERT_EQ(converter.Filter(&src, &dst, &r, &r), 0);
    pre.GetLayerPort(1)->GetChannelPortArray(ten, list, count, transparency);
    ASSERT_EQ(count, 10);
    for (int c = 0; c < 10; ++c) {
        std::vector<uint8_t> got(size_t(W) * H);
        ::VRect rect{0, 0, H, W};
        PixelMemoryDesc m{got.data(), W * 8, 8, 0, 8};
        ASSERT_EQ(suite()->ReadPixelsFromLevel(list[c], 0, &rect, &m), 0);
        // Every 13th pixel is enough here. Since 13 and the width 70 share no factor, the samples
        // drift through all the columns instead of hitting the same few.
        for (int i = 0; i < W * H; i += 13)
            ASSERT_EQ(got[size_t(i)], planes[size_t(i) * 10 + c]) << "plane " << c << " pixel " << i;
    }

    // Preview messages switch it per view.
    int view = 1;
    // These messages carry a pointer to the view number, not the number itself.
    pre.ListenToMessage(16125, &view);
    EXPECT_FALSE(pre.IsEnable(1));
    pre.ListenToMessage(16127, &view);
    EXPECT_TRUE(pre.IsEnable(1));
}

TEST_F(PreviewLayers, CurveLayerFlagsToggleAndCurveFile)
{
    CPILayerSepCurve curve(suite(), &memory);
    ASSERT_EQ(curve.CreateView(nullptr, 4), 4);
    ASSERT_EQ(curve.DoParameters(nullptr, 4), 0);
    // This address is fetched once and read again after the next DoParameters, so the test also
    // relies on the layer refilling the same table in place.
    auto* table = reinterpret_cast<uint8_t*>(curve.GetLayerImageFilter()->GetFilterDataAddr());
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[200], 200) << "the identity at first";
    // GetCurve gives write access to the layer's own curve. The edit is looked for in the filter's
    // table only after DoParameters has run again.
    curve.GetCurve()[200] = 7;
    ASSERT_EQ(curve.DoParameters(nullptr, 4), 0);
    EXPECT_EQ(table[200], 7);

    int view = 4;
    // Two flags are kept per view, enabled and toggled, and IsEnable is true only when both are
    // set.
    curve.ListenToMessage(16128, &view);
    EXPECT_TRUE(curve.IsViewEnabled(4));
    EXPECT_FALSE(curve.IsEnable(4)) << "not toggled: no curve";
    curve.ListenToMessage(16125, &view);
    curve.ListenToMessage(CPILayerSepCurve::kMsgToggle, &view);
    EXPECT_TRUE(curve.IsViewToggled(4));
    EXPECT_FALSE(curve.IsEnable(4)) << "a view that is off only flips the toggle";
    curve.ListenToMessage(16130, &view);
    EXPECT_TRUE(curve.IsEnable(4));
    curve.ListenToMessage(CPILayerSepCurve::kMsgToggle, &view);
    EXPECT_FALSE(curve.IsEnable(4));
    int far = 2000;
    curve.ListenToMessage(CPILayerSepCurve::kMsgToggle, &far);
    EXPECT_FALSE(curve.IsViewToggled(2000));

    // A curve file: its first curve replaces the layer's; a file without a
    // whole curve changes nothing but still dirties; a missing one neither.
    qeltest::TempDir dir;
    std::string inverse;
    // The file holds 512 bytes, two descending runs from 255 to 0. Entry 200 is 255 - 200 = 55,
    // which differs both from the identity and from the 7 set above.
    for (int k = 0; k < 512; ++k)
        inverse.push_back(char(255 - (k & 0xFF)));
    const std::string full = dir.write("inverse.amp", inverse), part = dir.write("short.amp", "abc");
    const std::string none = dir / "none.amp";
    ASSERT_EQ(curve.DoFilter(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 4), -2036)
        << "not prepared";
    curve.Dirty(0, nullptr);
    // For this message the data is a C string with the path rather than a view number. The 7 at
    // entry 200 serves as a marker that the curve was left alone.
    curve.ListenToMessage(CPILayerSepCurve::kMsgCurveFile, const_cast<char*>(none.c_str()));
    EXPECT_EQ(curve.GetCurve()[200], 7);
    curve.ListenToMessage(CPILayerSepCurve::kMsgCurveFile, const_cast<char*>(part.c_str()));
    EXPECT_EQ(curve.GetCurve()[200], 7);
    curve.ListenToMessage(CPILayerSepCurve::kMsgCurveFile, const_cast<char*>(full.c_str()));
    EXPECT_EQ(curve.GetCurve()[0], 255);
    EXPECT_EQ(curve.GetCurve()[200], 55);
}

TEST_F(PreviewLayers, ColorationLayerRecordsByKind)
{
    CSeparation set(&memory);
    CSeparationItem* red = set.NewItem(nullptr);
    const uint8_t c[4] = {255, 0, 0, 0};
    red->SetColorBase(c, 0);
    red->SetOpacity(50);
    CSeparationItem* hidden = set.NewItem(nullptr);
    hidden->SetVisible(0);
    // The layer works from the separation it is given by pointer, so hiding an item later in the
    // test shows up at the next DoParameters.
    CPILayerSepColoration layer(suite(), &memory, &set);
    ASSERT_EQ(layer.CreateView(nullptr, 6), 6);
    // The gradient has 256 entries of 4 bytes, so entry k starts at byte k * 4. The first three
    // bytes of an entry are equal, and between the ends a deviation of 1 from k is allowed.
    const uint8_t* grey = layer.GetDefaultGradient();
    EXPECT_EQ(grey[0], 0);
    EXPECT_EQ(grey[255 * 4 + 1], 255);
    for (int k : {1, 64, 128, 254}) {
        EXPECT_EQ(grey[k * 4], grey[k * 4 + 1]) << "grey at " << k;
        EXPECT_EQ(grey[k * 4], grey[k * 4 + 2]) << "grey at " << k;
        EXPECT_NEAR(grey[k * 4], k, 1);
    }

    VRect srcRect{}, dst{0, 0, 5, 5};
    TChannelMap srcMap{};
    int mode = 0;
    ASSERT_EQ(
        layer.CalculateSrcInfo(&srcRect, &srcMap, &mode, nullptr, nullptr, &dst, nullptr, 3, 1, nullptr, 6),
        0);
    // Binary 11: one extra channel per item, with the hidden one counted. The null rate, cost and
    // layer map in the call are accepted.
    EXPECT_EQ(srcMap.extra, 3u);
    EXPECT_EQ(mode, 7);

    int view = 6;
    struct Case {
        int32_t message;
        int64_t kind;
    } cases[] = {{16128, 0}, {16129, 1}, {16131, 2}};
    for (const Case& k : cases) {
        layer.ListenToMessage(k.message, &view);
        EXPECT_EQ(layer.GetPreviewKind(6), k.kind);
        EXPECT_TRUE(layer.IsEnable(6));
        ASSERT_EQ(layer.DoParameters(nullptr, 6), 0);
        const CColorationIF::TRecord& r = layer.GetColorationFilter()->Record();
        // The hidden item keeps its record and is marked kSkip, so record positions stay in step
        // with the source channels. Opacity 50 becomes 127 because 127.5 is cut, not rounded.
        EXPECT_EQ(r.count, 2);
        EXPECT_EQ(r.startFlag, 1);
        EXPECT_EQ(r.blend[0], CColorationIF::kMultiply);
        EXPECT_EQ(r.blend[1], CColorationIF::kSkip) << "hidden";
        EXPECT_EQ(r.opacity[0], 127);
        const uint8_t* want = k.kind == 0   ? reinterpret_cast<const uint8_t*>(red->GetColorationBase())
                              : k.kind == 2 ? grey
                                            : nullptr;
        // This compares addresses, not colours: the record points into the item's or the layer's
        // own table, which must therefore outlive its use. Kind 1 has no table at all.
        EXPECT_EQ(r.colours[0], want);
    }
    layer.ListenToMessage(16126, &view);
    EXPECT_FALSE(layer.IsEnable(6));

    // Everything hidden: white paper.
    red->SetVisible(0);
    layer.ListenToMessage(16128, &view);
    ASSERT_EQ(layer.DoParameters(nullptr, 6), 0);
    // The output pixel starts as 1, 2, 3 so that white can only come from the filter having
    // written it.
    std::vector<uint8_t> channels = {0, 0}, rgb = {1, 2, 3};
    TImageRect s{}, d{};
    s.version = d.version = 3;
    s.bounds = d.bounds = VRect{0, 0, 1, 1};
    s.hiPlane = 1;
    d.hiPlane = 2;
    s.colBytes = 2;
    d.colBytes = 3;
    s.rowBytes = 2;
    d.rowBytes = 3;
    s.planeBytes = d.planeBytes = 1;
    s.data = channels.data();
    d.data = rgb.data();
    VRect one{0, 0, 1, 1};
    ASSERT_EQ(layer.GetColorationFilter()->Filter(&s, &d, &one, &one), 0);
    EXPECT_EQ(rgb, (std::vector<uint8_t>{255, 255, 255}));
}

TEST_F(PreviewLayers, ColorSamplerLayerSlotsForVisibleItems)
{
    CSeparation set(&memory);
    // Hiding the first item makes slot index and item position differ: slots 0 and 1 must carry
    // channel numbers 1 and 2.
    set.NewItem(nullptr)->SetVisible(0);
    CSeparationItem* second = set.NewItem(nullptr);
    second->SetOpacity(33);
    CSeparationItem* third = set.NewItem(nullptr);
    CPILayerSepColorSampler layer(suite(), &memory, &set);
    ASSERT_EQ(layer.CreateView(nullptr, 3), 3);
    EXPECT_EQ(layer.GetLayerImageFilter(), layer.GetSampler());
    int view = 3;
    struct Case {
        int32_t message;
        int kind;
    } cases[] = {{16128, 0}, {16129, 1}, {16130, 2}};
    for (const Case& c : cases) {
        layer.ListenToMessage(c.message, &view);
        ASSERT_EQ(layer.DoParameters(nullptr, 3), 0);
        const TColorSamplerData& d = layer.GetSampler()->Data();
        EXPECT_EQ(d.version, 2);
        EXPECT_EQ(d.colorSpace, 0);
        ASSERT_EQ(d.channelCount, 2) << "one slot a visible item";
        EXPECT_EQ(d.channelNo[0], 1) << "numbered over all items";
        EXPECT_EQ(d.channelNo[1], 2);
        EXPECT_EQ(d.transparency[0], 84) << "33 % of 255, rounded";
        // The third item's opacity was never set, so it is fully opaque.
        EXPECT_EQ(d.transparency[1], 255);
        EXPECT_EQ(d.textureValue[0], -1);
        EXPECT_EQ(d.backPredominance, 255);
        // Only kind 0 takes the item's own gradient; kinds 1 and 2 share the layer's default one
        // and differ in the method, which is disabled for kind 1. Again the pointers are compared.
        const unsigned char* want = c.kind == 0
                                        ? reinterpret_cast<unsigned char*>(third->GetGradientBase()->colors)
                                        : layer.GetDefaultGradient();
        EXPECT_EQ(d.channelGradient[1], want);
        EXPECT_EQ(d.channelMethod[1],
                  c.kind == 1 ? CColorSamplerIF::kMethodDisable : CColorSamplerIF::kMethodMultiply);
    }
}

} // namespace
