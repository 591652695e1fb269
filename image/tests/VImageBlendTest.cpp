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
    // Grey is outside the families; modes other than 0 are not defined.
    EXPECT_FALSE(Rgba(4, 4, {9}).qelBlend(top, 0, 100, 0, 0).isValid());
    EXPECT_FALSE(bottom.qelBlend(Rgba(2, 2, {9}), 0, 100, 0, 0).isValid());
    EXPECT_FALSE(bottom.qelBlend(top, 1, 100, 0, 0).isValid());
    try {
        bottom.qelInsert(top, 0, 0, 1, 50);
        FAIL() << "mode 1 pasted";
    } catch (const vips::VError& e) {
        EXPECT_STREQ(e.what(), "qelInsert result error: -1");
    }
    try {
        bottom.qelInsertNoExpand(top, 0, 0, 1, 50);
        FAIL() << "mode 1 pasted";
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
