// The channel and separation-of-separation filters on small planar blocks.
#include "CCurveKinds.h"
#include "CNewDataController.h"
#include "CSepFilterCMY.h"
#include "CSepFilterChannel.h"
#include "CSepFilterSeparation.h"
#include "CSeparationItem.h"
#include "SeparationTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace septest;

// One row of three pixels with twelve planes: plane 2 (an earlier
// separation's channel) 10, 20, 30; plane 9 (document channel 2) 0, 60,
// 255.
struct TPlanes {
    // The two image rectangles below point into these vectors, so a block must not be copied, nor
    // its vectors resized, before it is run.
    std::vector<uint8_t> bytes, channel;
    qelTypes::TImageRect src{}, dst{};
    qelTypes::VRect rect{0, 0, 1, 3};
    explicit TPlanes(uint8_t start) : bytes(36, 0), channel(3, start)
    {
        const uint8_t p2[3] = {10, 20, 30}, p9[3] = {0, 60, 255};
        for (int i = 0; i < 3; ++i) {
            bytes[size_t(i) * 12 + 2] = p2[i];
            bytes[size_t(i) * 12 + 9] = p9[i];
        }
        src = TTile::block(bytes.data(), 12, 3);
        dst = TTile::block(channel.data(), 1, 3);
    }
    std::vector<uint8_t> run(CSeparationFilter& f, int32_t preview = 0)
    {
        // The settings reach the image filter through this call, so it comes before Filter on each
        // run. The channel is not reset between runs: a second run starts from the first one's
        // result.
        f.PrepareImageFilter(&preview);
        EXPECT_EQ(f.GetImageFilter()->Filter(&src, &dst, &rect, &rect), 0);
        return channel;
    }
};

int multiply(int D, int v)
{
    // Adding 255 before the shift rounds the ink up, so v = 0 gives back D exactly: for D = 200,
    // 55 * 255 + 255 = 14280, >> 8 = 55, and 255 - 55 = 200. With v = 255 the product is 0 and the
    // result is paper, 255; v = 60 gives 213.
    return 255 - ((((255 - D) * (255 - v)) + 255) >> 8);
}

TEST(ChannelFilter, DefaultsNamesAndSource)
{
    CNewDataController mc;
    CSepFilterChannel f(&mc, nullptr);
    EXPECT_EQ(f.GetClassID(), QelFourCC("sChn"));
    EXPECT_EQ(f.GetIntensity(), 100);
    EXPECT_EQ(f.GetChannelNo(), -1);
    unsigned char name[256];
    f.GetChannelName(name);
    EXPECT_EQ(name[0], 0);
    TPlanes t(200);
    EXPECT_EQ(t.run(f), (std::vector<uint8_t>{200, 200, 200})) << "no channel: the channel stays";
    CSepFilterSeparation s(&mc, nullptr);
    EXPECT_EQ(s.GetClassID(), QelFourCC("sSep"));
    EXPECT_EQ(s.GetIntensity(), 100);
    EXPECT_EQ(s.GetSeparationNo(), -1);
    CSepFilterCMY cmy(&mc, nullptr);
    EXPECT_EQ(cmy.GetIntensity(), 100);
    CCurveLevel identity(&mc);
    identity.Reset(1, nullptr);
    for (CCurveLevel* c : {f.GetCurveLevel(), s.GetCurveLevel(), cmy.GetCurveLevel()})
        EXPECT_TRUE(static_cast<CList&>(*c) == static_cast<CList&>(identity));

    // A 255-character name fills the field exactly.
    unsigned char longName[256];
    // Byte 0 holds the length and the characters follow it, so 255 characters take up all 256
    // bytes.
    longName[0] = 255;
    for (int i = 1; i < 256; ++i)
        longName[i] = uint8_t('a' + i % 26);
    f.SetChannelName(longName);
    f.GetChannelName(name);
    EXPECT_EQ(std::memcmp(name, longName, 256), 0);

    qelTypes::VRect dstRect{0, 0, 4, 4}, srcRect{};
    qelTypes::TChannelMap map{};
    int mode = 0;
    ASSERT_EQ(f.GetImageFilter()->CalculateSrcInfo(&srcRect, &map, &mode, &dstRect, nullptr, 7), 0);
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(map.mode, -1);
    EXPECT_EQ(map.composite, 0x01FFFFFFFFFFFFFFull);
    EXPECT_EQ(map.extra, 0x01FFFFFFFFFFFFFFull) << "and every alpha channel";
    EXPECT_EQ(srcRect.bottom, 4);
}

TEST(ChannelFilter, DocumentChannelsLieSevenPlanesOn)
{
    CNewDataController mc;
    CSeparationItem item(&mc, nullptr);
    auto* channel = static_cast<CSepFilterChannel*>(item.NewFilter(QelFourCC("sChn")));
    auto* separation = static_cast<CSepFilterSeparation*>(item.NewFilter(QelFourCC("sSep")));
    // Both filters get the number 2 but read different planes: the channel filter reads 7 + 2 = 9,
    // the separation filter plane 2 itself.
    channel->SetChannelNo(2);
    separation->SetSeparationNo(2);
    // Mode 0 on paper copies the plane through the identity level curve.
    TPlanes a(255);
    EXPECT_EQ(a.run(*channel), (std::vector<uint8_t>{0, 60, 255}));
    EXPECT_EQ(channel->GetPixelFilter()->Record().document, 1);
    TPlanes b(255);
    EXPECT_EQ(b.run(*separation), (std::vector<uint8_t>{10, 20, 30}));
    EXPECT_EQ(separation->GetPixelFilter()->Record().document, 0);
    // Planes outside the source leave the channel.
    channel->SetChannelNo(5);
    // Channel 5 lies at plane 7 + 5 = 12 and separation 12 at plane 12, one past the last of the
    // twelve planes. One block serves all three runs because none of them may change it.
    separation->SetSeparationNo(12);
    TPlanes c(99);
    EXPECT_EQ(c.run(*channel), (std::vector<uint8_t>{99, 99, 99}));
    EXPECT_EQ(c.run(*separation), (std::vector<uint8_t>{99, 99, 99}));
    separation->SetSeparationNo(-1);
    EXPECT_EQ(c.run(*separation), (std::vector<uint8_t>{99, 99, 99}));
}

TEST(ChannelFilter, ModesOfTheGreyAndMaskKinds)
{
    CNewDataController mc;
    CSeparationItem item(&mc, nullptr);
    auto* f = static_cast<CSepFilterChannel*>(item.NewFilter(QelFourCC("sChn")));
    f->SetChannelNo(2);
    const int s[3] = {0, 60, 255};
    const uint8_t D = 200;
    struct Case {
        int32_t mode, intensity, preview;
        std::vector<uint8_t> expected;
    };
    auto each = [&](auto v) {
        std::vector<uint8_t> out;
        for (int k : s)
            out.push_back(uint8_t(v(k)));
        return out;
    };
    // The mode 0 rows are written out by hand. At intensity 100 the result is D + s - 255, held at
    // 0, so s = 60 gives 5. At -100 it is D + 255 - s, held at 255. With preview 1 it is D - s, so
    // 60 gives 140 and 255 gives 0. Rows of three 200s are cases that leave the channel as it was.
    const Case cases[] = {
        {0, 100, 0, {0, 5, 200}},
        {0, -100, 0, {255, 255, 200}},
        {1, 100, 0, each([&](int k) { return multiply(D, k); })},
        {2, 100, 0, each([&](int k) { return multiply(D, 255 - k); })},
        {1, -100, 0, each([&](int k) { return multiply(D, 255 - k); })},
        {2, -100, 0, each([&](int k) { return multiply(D, k); })},
        {4, 100, 0, each([&](int k) { return multiply(D, k ? 255 : 0); })},
        {5, 100, 0, each([&](int k) { return multiply(D, 255 - k); })},
        {5, -100, 0, each([&](int k) { return multiply(D, 255 - k); })},
        {3, 100, 0, {200, 200, 200}},
        {0, 100, 1, {200, 140, 0}},
        {1, 100, 1, each([&](int k) { return multiply(D, 255 - k); })},
        {2, 100, 1, each([&](int k) { return multiply(D, k); })},
        {4, 100, 1, {200, 200, 200}},
        {5, 100, 1, {200, 200, 200}},
        {0, 100, 2, {200, 200, 200}},
    };
    // One filter goes through all the cases, so mode and intensity are both set each time. The
    // block is made anew because a run blends into the channel it finds.
    for (const Case& k : cases) {
        f->SetMode(k.mode);
        f->SetIntensity(k.intensity);
        TPlanes t(D);
        EXPECT_EQ(t.run(*f, k.preview), k.expected)
            << "mode " << k.mode << " intensity " << k.intensity << " preview " << k.preview;
    }
}

TEST(ChannelFilter, ContrastTakesTheOtherEndOfTheLevelTableThanCMY)
{
    CNewDataController mc;
    CSeparationItem item(&mc, nullptr);
    item.SetContrast(255);
    auto* channel = static_cast<CSepFilterChannel*>(item.NewFilter(QelFourCC("sChn")));
    auto* cmy = static_cast<CSepFilterCMY*>(item.NewFilter(QelFourCC("sCMY")));
    channel->SetChannelNo(2);
    cmy->SetCian(100);
    // Output full ink below input 128, none from 128: sampled reversed,
    // entry 0 is 0 and entry 255 is 255.
    for (CCurveLevel* c : {channel->GetCurveLevel(), cmy->GetCurveLevel()})
        setLevel(*c, {{255, 0}, {255, 127}, {0, 128}, {0, 255}});
    // Plane values 0, 60 and 255 all land on entry 0, which is full ink, so the 200 already in the
    // channel drops to 0.
    TPlanes a(200);
    EXPECT_EQ(a.run(*channel), (std::vector<uint8_t>{0, 0, 0})) << "entry 0 for every pixel";
    const auto& r = channel->GetPixelFilter()->Record();
    EXPECT_EQ(r.level[0], 0);
    EXPECT_EQ(r.level[255], 255);
    EXPECT_EQ(r.contrast, 255.0);
    // Two unlike colours both land on entry 255, which adds no ink, so the channel keeps its 200.
    TTile b({{0, 0, 0}, {200, 10, 90}}, 200);
    EXPECT_EQ(b.run(*cmy), (std::vector<uint8_t>{200, 200})) << "entry 255 for every pixel";
    // A contrast past 255 is limited, not turned into a negative divisor.
    item.SetContrast(4000);
    TPlanes c(200);
    EXPECT_EQ(c.run(*channel), (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(channel->GetPixelFilter()->Record().contrast, 255.0);
}

TEST(ChannelFilter, SpotAndMask)
{
    CNewDataController mc;
    CSeparationItem item(&mc, nullptr);
    item.SetSpotColor(1);
    auto* f = static_cast<CSepFilterSeparation*>(item.NewFilter(QelFourCC("sSep")));
    f->SetSeparationNo(9);
    TPlanes t(255);
    // With the spot colour on, plane value 60 comes out as 0 instead of 60: partial ink turns into
    // full ink, while 255 stays paper.
    EXPECT_EQ(t.run(*f), (std::vector<uint8_t>{0, 0, 255}));
    item.SetSpotColor(0);
    TPlanes m(255);
    std::vector<uint8_t> maskBytes = {0, 128, 255};
    // The image rectangle holds only a pointer to the mask, and the mask one to its bytes, so both
    // must outlive the run.
    CSeparationIF::TPixelMask mask{nullptr, maskBytes.data(), 3, 1, 0};
    m.src.masks = &mask;
    // The mask scales the ink. Plane value 60 is 195 of ink, and 195 * 128 + 255 = 25215, >> 8 =
    // 98, which leaves 157. Mask 0 lets none of the first pixel's full ink through, and the last
    // pixel has no ink to mask.
    EXPECT_EQ(m.run(*f), (std::vector<uint8_t>{255, 255 - ((195 * 128 + 255) >> 8), 255}));
}

} // namespace
