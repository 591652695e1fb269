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
    // XYZ is outside the families; modes other than 0, 1 and 2 are not
    // defined.
    QelVImage xyz =
        ImageOf<uint8_t>(std::vector<uint8_t>(4 * 4 * 3, 9), 4, 4, 3, F::FMTUCHAR, VIPS_INTERPRETATION_XYZ);
    EXPECT_FALSE(xyz.qelBlend(top, 0, 100, 0, 0).isValid());
    EXPECT_FALSE(bottom.qelBlend(xyz, 0, 100, 0, 0).isValid());
    EXPECT_FALSE(bottom.qelBlend(top, 3, 100, 0, 0).isValid());
    EXPECT_FALSE(bottom.qelBlend(top, -1, 100, 0, 0).isValid());
    try {
        bottom.qelInsert(top, 0, 0, 3, 50);
        FAIL() << "mode 3 pasted";
    } catch (const vips::VError& e) {
        EXPECT_STREQ(e.what(), "qelInsert result error: -1");
    }
    try {
        bottom.qelInsertNoExpand(top, 0, 0, 3, 50);
        FAIL() << "mode 3 pasted";
    } catch (const vips::VError& e) {
        EXPECT_STREQ(e.what(), "qelInsertNoExpand result error: -1");
    }
    imagetest::TakeVipsError();

    // The blend is of the image's size, with what lies under it, pasted at
    // (x, y): qelInsert grows the canvas only to hold the image, blending it
    // with white past the canvas; qelInsertNoExpand keeps the canvas's size.
    // (Before, the canvas-sized blend was pasted at (x, y), so the canvas
    // grew by the offset and the image was blended with its top-left corner.)
    QelVImage grown = bottom.qelInsert(top, 3, 1, 0, 50);
    EXPECT_EQ(grown.Xsize(), 5);
    EXPECT_EQ(grown.Ysize(), 4);
    const std::vector<uint8_t> g = SamplesOf<uint8_t>(grown);
    auto at = [](const std::vector<uint8_t>& samples, int width, int x, int y) {
        const size_t from = size_t((y * width + x) * 4);
        return std::vector<uint8_t>(samples.begin() + long(from), samples.begin() + long(from) + 4);
    };
    ExpectNear(at(g, 5, 3, 1), {105, 60, 40, 255}, 1);   // over the canvas
    ExpectNear(at(g, 5, 4, 2), {133, 138, 143, 255}, 1); // over the white it grew by
    ExpectNear(at(g, 5, 4, 0), {255, 255, 255, 255}, 0);
    ExpectNear(at(g, 5, 2, 1), {200, 100, 50, 255}, 0);
    QelVImage kept = bottom.qelInsertNoExpand(top, 3, 1, 0, 100);
    EXPECT_EQ(kept.Xsize(), 4);
    EXPECT_EQ(kept.Ysize(), 4);
    const std::vector<uint8_t> s = SamplesOf<uint8_t>(kept);
    ExpectNear(at(s, 4, 3, 1), {10, 20, 30, 255}, 1);
    ExpectNear(at(s, 4, 3, 3), {200, 100, 50, 255}, 1);
    ExpectNear(at(s, 4, 2, 1), {200, 100, 50, 255}, 0);
}

// The separable modes by their formula over straight colours, with the
// opacity scaling the top's alpha: where both sides are, the mode's blend F
// of the two colours; where either is transparent, the other as it is.
//   out = (a_t (1 - a_b) T + (1 - a_t) a_b B + a_t a_b F(T, B)) / a_out
//   multiply F = T B / M, screen F = T + B - T B / M, on light: CMYK
//   samples are the light the inks leave (M is no ink, the engine's CMYK
//   white), so multiply darkens there as inks laid over each other do.
// (Multiply was libvips' multiply blend, which squares the alphas: half
// black multiplied over white gave 191 where the formula gives 128.)
TEST(VImageBlend, SeparableModesComposeByTheirFormula)
{
    struct Case {
        const char* name;
        VipsInterpretation type;
        int colours; // the colour bands; one more is the alpha
        bool sixteen;
        std::vector<int> bottom, top; // pixels of colours + 1 samples
    } cases[] = {
        {"grey",
         VIPS_INTERPRETATION_B_W,
         1,
         false,
         {200, 255, 80, 128, 30, 0, 250, 255},
         {10, 255, 250, 200, 128, 100, 0, 0}},
        {"RGB",
         VIPS_INTERPRETATION_sRGB,
         3,
         false,
         {200, 100, 50, 255, 80, 160, 240, 128, 30, 60, 90, 0, 250, 20, 130, 255},
         {10, 200, 128, 255, 250, 100, 50, 200, 128, 128, 128, 100, 0, 0, 0, 0}},
        {"RGB at 16 bits",
         VIPS_INTERPRETATION_RGB16,
         3,
         true,
         {50000, 20000, 65535, 65535, 1000, 64000, 30000, 40000},
         {30000, 65535, 0, 65535, 60000, 5000, 45000, 20000}},
        {"CMYK",
         VIPS_INTERPRETATION_CMYK,
         4,
         false,
         {200, 100, 50, 0, 255, 10, 0, 255, 30, 128},
         {10, 200, 128, 255, 200, 255, 0, 0, 0, 100}},
    };
    for (const Case& c : cases)
        for (const int mode : {1, 2})
            for (const double opacity : {100.0, 60.0}) {
                SCOPED_TRACE(std::string(c.name) + (mode == 1 ? " multiply " : " screen ") +
                             std::to_string(int(opacity)));
                const int bands = c.colours + 1;
                const int pixels = int(c.bottom.size()) / bands;
                const double m = c.sixteen ? 65535 : 255;
                QelVImage bottom, top;
                if (c.sixteen) {
                    bottom = ImageOf<uint16_t>(std::vector<uint16_t>(c.bottom.begin(), c.bottom.end()),
                                               pixels, 1, bands, F::FMTUSHORT, c.type);
                    top = ImageOf<uint16_t>(std::vector<uint16_t>(c.top.begin(), c.top.end()), pixels, 1,
                                            bands, F::FMTUSHORT, c.type);
                } else {
                    bottom = ImageOf<uint8_t>(std::vector<uint8_t>(c.bottom.begin(), c.bottom.end()), pixels,
                                              1, bands, F::FMTUCHAR, c.type);
                    top = ImageOf<uint8_t>(std::vector<uint8_t>(c.top.begin(), c.top.end()), pixels, 1, bands,
                                           F::FMTUCHAR, c.type);
                }
                QelVImage out = bottom.qelBlend(top, mode, opacity, 0, 0);
                ASSERT_TRUE(out.isValid()) << imagetest::TakeVipsError();
                ASSERT_EQ(out.Bands(), bands);
                std::vector<int> got;
                if (c.sixteen)
                    for (uint16_t v : SamplesOf<uint16_t>(out))
                        got.push_back(v);
                else
                    for (uint8_t v : SamplesOf<uint8_t>(out))
                        got.push_back(v);
                ASSERT_EQ(got.size(), c.bottom.size());
                for (int p = 0; p < pixels; ++p) {
                    const double at = c.top[size_t(p * bands + c.colours)] / m * opacity / 100;
                    const double ab = c.bottom[size_t(p * bands + c.colours)] / m;
                    const double aOut = at + ab * (1 - at);
                    EXPECT_NEAR(got[size_t(p * bands + c.colours)], aOut * m, c.sixteen ? 2 : 1)
                        << "pixel " << p;
                    for (int b = 0; b < c.colours; ++b) {
                        const double t = c.top[size_t(p * bands + b)], d = c.bottom[size_t(p * bands + b)];
                        const double f = mode == 1 ? t * d / m : t + d - t * d / m;
                        const double want =
                            aOut > 0 ? (at * (1 - ab) * t + (1 - at) * ab * d + at * ab * f) / aOut : 0;
                        EXPECT_NEAR(got[size_t(p * bands + b)], want, c.sixteen ? 2 : 1)
                            << "pixel " << p << " band " << b;
                    }
                }
            }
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
