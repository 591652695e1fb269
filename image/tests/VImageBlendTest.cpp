// The image object's composition methods: qelBlend's colour and alpha split,
// channel map and placeholders, the blended pastes and the masked paste.

#include "ImageTestSupport.h"

#include "qelTypes.h"

#include <gtest/gtest.h>

namespace {

using imagetest::ImageOf;
using imagetest::Repeat;
using imagetest::SamplesOf;
using F = vips::VImage::TBandFmt;

QelVImage Rgba(int width, int height, std::vector<uint8_t> pixel)
{
    return ImageOf<uint8_t>(Repeat<uint8_t>(pixel, size_t(width * height)), width, height, int(pixel.size()),
                            F::FMTUCHAR, pixel.size() >= 3 ? VIPS_INTERPRETATION_sRGB : VIPS_INTERPRETATION_B_W);
}

bool ChannelMap(QelVImage image, qelTypes::TChannelMap& map)
{
    const void* data = nullptr;
    size_t length = 0;
    if (vips_image_get_blob(image.image(), "photoshop-channel-map", &data, &length) || length != sizeof map)
        return false;
    std::memcpy(&map, data, sizeof map);
    return true;
}

// The samples of a libvips result as bytes; the result is released.
std::vector<uint8_t> Bytes(VipsImage* composed)
{
    VipsImage* bytes = nullptr;
    std::vector<uint8_t> samples;
    if (vips_cast(composed, &bytes, VIPS_FORMAT_UCHAR, nullptr) == 0) {
        samples = SamplesOf<uint8_t>(QelVImage(bytes));
        g_object_unref(bytes);
    }
    g_object_unref(composed);
    return samples;
}

void ExpectNear(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want, int tolerance)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); i++)
        EXPECT_NEAR(int(got[i]), int(want[i]), tolerance) << "sample " << i;
}

TEST(VImageBlend, ComposesColourAndAlphaWithAChannelMap)
{
    QelVImage bottom = Rgba(4, 2, {200, 100, 50, 255});
    struct Case {
        const char* name;
        std::vector<uint8_t> top;
        double opacity;
        std::vector<uint8_t> pixel;
    } cases[] = {
        {"opaque top", {10, 20, 30, 255}, 100, {10, 20, 30, 255}},
        {"half opacity", {10, 20, 30, 255}, 50, {105, 60, 40, 255}},
        {"opacity clamped", {10, 20, 30, 255}, 250, {10, 20, 30, 255}},
        {"clear top", {10, 20, 30, 0}, 100, {200, 100, 50, 255}},
        {"top without alpha", {10, 20, 30}, 100, {10, 20, 30, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QelVImage top = Rgba(2, 1, c.top);
        QelVImage out = bottom.qelBlend(top, 0, c.opacity, 1, 1);
        ASSERT_TRUE(out.isValid());
        EXPECT_EQ(out.Bands(), 4);
        EXPECT_EQ(out.Xsize(), 4);
        EXPECT_EQ(out.Ysize(), 2);
        EXPECT_EQ(out.BandFmt(), F::FMTUCHAR);
        qelTypes::TChannelMap map;
        ASSERT_TRUE(ChannelMap(out, map));
        EXPECT_EQ(map.composite, 0x7u);
        EXPECT_EQ(map.transparency, 1u);
        EXPECT_EQ(map.mode, 0);
        const std::vector<uint8_t> s = SamplesOf<uint8_t>(out);
        // (1, 1) and (2, 1) lie under the top, the rest keeps the bottom.
        ExpectNear({s.begin() + 20, s.begin() + 24}, c.pixel, 1);
        ExpectNear({s.begin(), s.begin() + 4}, {200, 100, 50, 255}, 1);
    }
}

TEST(VImageBlend, CmykCarriesItsAlphaInBandFour)
{
    QelVImage bottom = ImageOf<uint8_t>(Repeat<uint8_t>({10, 20, 30, 40, 255}, 4), 2, 2, 5, F::FMTUCHAR,
                                        VIPS_INTERPRETATION_CMYK);
    QelVImage top = ImageOf<uint8_t>({200, 150, 100, 50, 255}, 1, 1, 5, F::FMTUCHAR, VIPS_INTERPRETATION_CMYK);
    QelVImage out = bottom.qelBlend(top, 0, 100, 1, 1);
    ASSERT_TRUE(out.isValid()) << imagetest::TakeVipsError();
    ASSERT_EQ(out.Bands(), 5);
    qelTypes::TChannelMap map;
    ASSERT_TRUE(ChannelMap(out, map));
    EXPECT_EQ(map.composite, 0xFu);
    EXPECT_EQ(map.transparency, 1u);
    const std::vector<uint8_t> s = SamplesOf<uint8_t>(out);
    ExpectNear({s.begin(), s.begin() + 5}, {10, 20, 30, 40, 255}, 2);
    ExpectNear({s.begin() + 15, s.end()}, {200, 150, 100, 50, 255}, 2);
}

TEST(VImageBlend, AnOpaqueBottomGivesColourOnly)
{
    QelVImage bottom = Rgba(2, 2, {200, 100, 50});
    QelVImage plain = bottom.qelBlend(Rgba(2, 2, {0, 0, 0}), 0, 100, 0, 0);
    ASSERT_TRUE(plain.isValid());
    EXPECT_EQ(plain.Bands(), 3);
    qelTypes::TChannelMap map;
    EXPECT_FALSE(ChannelMap(plain, map));
    ExpectNear(SamplesOf<uint8_t>(plain), Repeat<uint8_t>({0, 0, 0}, 4), 1);
}

TEST(VImageBlend, LabGoesThroughProPhotoAndBack)
{
    // LabS: L x 327.67, a and b x 256.
    QelVImage bottom = ImageOf<int16_t>(Repeat<int16_t>({19660, 5120, -7680}, 4), 2, 2, 3, F::FMTSHORT,
                                        VIPS_INTERPRETATION_LABS);
    QelVImage top = ImageOf<int16_t>({13107, -2560, 2560}, 1, 1, 3, F::FMTSHORT, VIPS_INTERPRETATION_LABS);
    QelVImage out = bottom.qelBlend(top, 0, 100, 1, 0);
    ASSERT_TRUE(out.isValid()) << imagetest::TakeVipsError();
    EXPECT_EQ(out.Type(), VIPS_INTERPRETATION_LABS);
    const std::vector<int16_t> s = SamplesOf<int16_t>(out);
    ASSERT_EQ(s.size(), 12u);
    // (0, 0) keeps the bottom, (1, 0) takes the top, each within one unit of
    // L, a and b through the round trip.
    const int want[2][3] = {{19660, 5120, -7680}, {13107, -2560, 2560}};
    const int unit[3] = {328, 256, 256};
    for (int p = 0; p < 2; p++)
        for (int b = 0; b < 3; b++)
            EXPECT_NEAR(s[size_t(p * 3 + b)], want[p][b], unit[b]) << "pixel " << p << " band " << b;
}

TEST(VImageBlend, PlaceholdersAndBlendedPastes)
{
    QelVImage bottom = Rgba(4, 4, {200, 100, 50, 255});
    QelVImage top = Rgba(2, 2, {10, 20, 30, 255});
    // Grey is outside the families; modes other than 0 and 1 are not defined.
    EXPECT_FALSE(Rgba(4, 4, {9}).qelBlend(top, 0, 100, 0, 0).isValid());
    EXPECT_FALSE(bottom.qelBlend(Rgba(2, 2, {9}), 0, 100, 0, 0).isValid());
    EXPECT_FALSE(bottom.qelBlend(top, 2, 100, 0, 0).isValid());
    try {
        bottom.qelInsert(top, 0, 0, 2, 50);
        FAIL() << "mode 2 pasted";
    } catch (const vips::VError& e) {
        EXPECT_STREQ(e.what(), "qelInsert result error: -1");
    }
    try {
        bottom.qelInsertNoExpand(top, 0, 0, 2, 50);
        FAIL() << "mode 2 pasted";
    } catch (const vips::VError& e) {
        EXPECT_STREQ(e.what(), "qelInsertNoExpand result error: -1");
    }
    imagetest::TakeVipsError();

    // The blend is of this image's size, pasted at (x, y): the canvas grows
    // with qelInsert and keeps its size with qelInsertNoExpand.
    QelVImage grown = bottom.qelInsert(top, 3, 1, 0, 100);
    EXPECT_EQ(grown.Xsize(), 7);
    EXPECT_EQ(grown.Ysize(), 5);
    QelVImage kept = bottom.qelInsertNoExpand(top, 3, 1, 0, 100);
    EXPECT_EQ(kept.Xsize(), 4);
    EXPECT_EQ(kept.Ysize(), 4);
    const std::vector<uint8_t> s = SamplesOf<uint8_t>(kept);
    ExpectNear({s.begin() + (1 * 4 + 3) * 4, s.begin() + (1 * 4 + 3) * 4 + 4}, {10, 20, 30, 255}, 1);
    ExpectNear({s.begin() + (3 * 4 + 3) * 4, s.begin() + (3 * 4 + 3) * 4 + 4}, {200, 100, 50, 255}, 1);
}

// Multiply (mode 1) is libvips' multiply blend: the opacity scales the top's
// alpha, and where either side is transparent the other shows as it is.
TEST(VImageBlend, MultiplyComposesAsLibvipsMultiplyBlend)
{
    // Opacity 60 scales these alphas to whole numbers: 153, 120, 60, 0.
    const std::vector<uint8_t> bottomPixels = {200, 100, 50, 255, 80,  160, 240, 128,
                                               30,  60,  90, 0,   250, 20,  130, 255};
    const std::vector<uint8_t> topPixels = {10,  200, 128, 255, 250, 100, 50, 200,
                                            128, 128, 128, 100, 0,   0,   0,  0};
    struct Case {
        const char* name;
        int topBands;
    } cases[] = {{"top with alpha", 4}, {"top without alpha", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> top, scaled;
        for (size_t p = 0; p < 4; ++p) {
            const uint8_t alpha = c.topBands == 4 ? topPixels[p * 4 + 3] : 255;
            for (size_t b = 0; b < 3; ++b) {
                top.push_back(topPixels[p * 4 + b]);
                scaled.push_back(topPixels[p * 4 + b]);
            }
            if (c.topBands == 4)
                top.push_back(alpha);
            scaled.push_back(uint8_t(alpha * 60 / 100));
        }
        QelVImage bottom = ImageOf<uint8_t>(bottomPixels, 4, 1, 4, F::FMTUCHAR, VIPS_INTERPRETATION_sRGB);
        QelVImage upper = ImageOf<uint8_t>(top, 4, 1, c.topBands, F::FMTUCHAR, VIPS_INTERPRETATION_sRGB);
        QelVImage out = bottom.qelBlend(upper, 1, 60, 0, 0);
        ASSERT_TRUE(out.isValid()) << imagetest::TakeVipsError();
        ASSERT_EQ(out.Bands(), 4);

        QelVImage reference = ImageOf<uint8_t>(scaled, 4, 1, 4, F::FMTUCHAR, VIPS_INTERPRETATION_sRGB);
        VipsImage* composed = nullptr;
        ASSERT_EQ(
            vips_composite2(bottom.image(), reference.image(), &composed, VIPS_BLEND_MODE_MULTIPLY, nullptr),
            0)
            << imagetest::TakeVipsError();
        const std::vector<uint8_t> want = Bytes(composed);
        ExpectNear(SamplesOf<uint8_t>(out), want, 1);
    }
}

// At 16 bits the colour maximum is 65535.
TEST(VImageBlend, MultiplyAtSixteenBitsComposesAsLibvips)
{
    const std::vector<uint16_t> bottomPixels = {50000, 20000, 65535, 65535, 1000, 64000, 30000, 40000};
    const std::vector<uint16_t> topPixels = {30000, 65535, 0, 65535, 60000, 5000, 45000, 20000};
    QelVImage bottom = ImageOf<uint16_t>(bottomPixels, 2, 1, 4, F::FMTUSHORT, VIPS_INTERPRETATION_RGB16);
    QelVImage top = ImageOf<uint16_t>(topPixels, 2, 1, 4, F::FMTUSHORT, VIPS_INTERPRETATION_RGB16);
    QelVImage out = bottom.qelBlend(top, 1, 50, 0, 0);
    ASSERT_TRUE(out.isValid()) << imagetest::TakeVipsError();
    std::vector<uint16_t> halved(topPixels);
    halved[3] /= 2;
    halved[7] /= 2;
    QelVImage reference = ImageOf<uint16_t>(halved, 2, 1, 4, F::FMTUSHORT, VIPS_INTERPRETATION_RGB16);
    VipsImage* composed = nullptr;
    ASSERT_EQ(
        vips_composite2(bottom.image(), reference.image(), &composed, VIPS_BLEND_MODE_MULTIPLY, nullptr), 0)
        << imagetest::TakeVipsError();
    VipsImage* words = nullptr;
    ASSERT_EQ(vips_cast(composed, &words, VIPS_FORMAT_USHORT, nullptr), 0);
    g_object_unref(composed);
    const std::vector<uint16_t> want = SamplesOf<uint16_t>(QelVImage(words));
    g_object_unref(words);
    const std::vector<uint16_t> got = SamplesOf<uint16_t>(out);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); i++)
        EXPECT_NEAR(int(got[i]), int(want[i]), 2) << "sample " << i;
}

// Inks multiply as the light they leave: the same blend on the complements.
TEST(VImageBlend, MultiplyInCmykDarkensAsItsInksAdd)
{
    const std::vector<uint8_t> bottomPixels = {200, 100, 50, 0, 255, 10, 0, 255, 30, 128};
    const std::vector<uint8_t> topPixels = {10, 200, 128, 255, 200, 255, 0, 0, 0, 100};
    QelVImage bottom = ImageOf<uint8_t>(bottomPixels, 2, 1, 5, F::FMTUCHAR, VIPS_INTERPRETATION_CMYK);
    QelVImage top = ImageOf<uint8_t>(topPixels, 2, 1, 5, F::FMTUCHAR, VIPS_INTERPRETATION_CMYK);
    QelVImage out = bottom.qelBlend(top, 1, 50, 0, 0);
    ASSERT_TRUE(out.isValid()) << imagetest::TakeVipsError();
    ASSERT_EQ(out.Bands(), 5);

    // The complements with the alpha last (the top's halved by the
    // opacity), composed as they are.
    std::vector<uint8_t> lightBottom(bottomPixels), lightTop(topPixels);
    for (size_t i = 0; i < 10; ++i) {
        if (i % 5 == 4) {
            lightTop[i] = uint8_t(topPixels[i] / 2);
            continue;
        }
        lightBottom[i] = uint8_t(255 - bottomPixels[i]);
        lightTop[i] = uint8_t(255 - topPixels[i]);
    }
    QelVImage b = ImageOf<uint8_t>(lightBottom, 2, 1, 5, F::FMTUCHAR, VIPS_INTERPRETATION_CMYK);
    QelVImage t = ImageOf<uint8_t>(lightTop, 2, 1, 5, F::FMTUCHAR, VIPS_INTERPRETATION_CMYK);
    VipsImage* composed = nullptr;
    ASSERT_EQ(vips_composite2(b.image(), t.image(), &composed, VIPS_BLEND_MODE_MULTIPLY, "compositing_space",
                              VIPS_INTERPRETATION_CMYK, nullptr),
              0)
        << imagetest::TakeVipsError();
    std::vector<uint8_t> want = Bytes(composed);
    ASSERT_EQ(want.size(), 10u);
    for (size_t i = 0; i < 10; ++i)
        if (i % 5 != 4)
            want[i] = uint8_t(255 - want[i]);
    ExpectNear(SamplesOf<uint8_t>(out), want, 1);
}

// Lab multiplies in ProPhoto RGB: over white the top shows as it is, over
// black black stays.
TEST(VImageBlend, LabMultipliesThroughProPhoto)
{
    // LabS: L x 327.67, a and b x 256.
    QelVImage bottom =
        ImageOf<int16_t>({32767, 0, 0, 0, 0, 0}, 2, 1, 3, F::FMTSHORT, VIPS_INTERPRETATION_LABS);
    QelVImage top = ImageOf<int16_t>({19660, 5120, -7680, 19660, 5120, -7680}, 2, 1, 3, F::FMTSHORT,
                                     VIPS_INTERPRETATION_LABS);
    QelVImage out = bottom.qelBlend(top, 1, 100, 0, 0);
    ASSERT_TRUE(out.isValid()) << imagetest::TakeVipsError();
    EXPECT_EQ(out.Type(), VIPS_INTERPRETATION_LABS);
    const std::vector<int16_t> s = SamplesOf<int16_t>(out);
    ASSERT_EQ(s.size(), 6u);
    const int want[2][3] = {{19660, 5120, -7680}, {0, 0, 0}};
    const int unit[3] = {328, 256, 256};
    for (int p = 0; p < 2; p++)
        for (int b = 0; b < 3; b++)
            EXPECT_NEAR(s[size_t(p * 3 + b)], want[p][b], unit[b]) << "pixel " << p << " band " << b;
}

TEST(VImageBlend, MaskedPasteShowsThroughTheDarkOfTheMask)
{
    QelVImage canvas = Rgba(3, 2, {100, 100, 100});
    QelVImage image = Rgba(2, 2, {10, 20, 30});
    // Black, half and white: the image, a mix and the canvas.
    QelVImage mask = ImageOf<uint8_t>({0, 128, 255, 0}, 2, 2, 1, F::FMTUCHAR, VIPS_INTERPRETATION_B_W);
    QelVImage out = canvas.qelInsert(image, 2, 0, 0, mask);
    ASSERT_EQ(out.Xsize(), 4);
    ASSERT_EQ(out.Ysize(), 2);
    ASSERT_EQ(out.Bands(), 3);
    const std::vector<uint8_t> s = SamplesOf<uint8_t>(out);
    auto pixel = [&](int x, int y) {
        const size_t at = size_t(y * 4 + x) * 3;
        return std::vector<uint8_t>(s.begin() + long(at), s.begin() + long(at) + 3);
    };
    ExpectNear(pixel(0, 0), {100, 100, 100}, 0); // the canvas outside the mask
    ExpectNear(pixel(2, 0), {10, 20, 30}, 0);    // black mask: the image
    ExpectNear(pixel(3, 0), {133, 138, 143}, 1); // half: a mix with the grown white
    ExpectNear(pixel(2, 1), {100, 100, 100}, 0); // white mask: the canvas
    ExpectNear(pixel(3, 1), {10, 20, 30}, 0);
    // The grown part of the canvas outside the mask is white.
    QelVImage wide = canvas.qelInsert(image, 2, 1, 0, mask);
    const std::vector<uint8_t> w = SamplesOf<uint8_t>(wide);
    ASSERT_EQ(wide.Ysize(), 3);
    ExpectNear({w.begin() + (2 * 4 + 0) * 3, w.begin() + (2 * 4 + 0) * 3 + 3}, {255, 255, 255}, 0);
}

} // namespace
