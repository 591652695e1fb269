// The tone, ink-limit and depth transforms: gamma at 8 and 16 bits and per
// band, posterise levels (0 refused), invert, ink limits with a held band
// (the largest limit exact), and bit depths with their validator words and
// the run-time range.
#include "ColorTransformTestSupport.h"

#include <cstdlib>

using colourtest::TColorJob;
using transformtest::Bytes;
using transformtest::TCapturedErrors;

namespace {

// A width x 1 image of the given samples, one pixel a group of `bands`.
template <class T>
QelVImage Samples(const std::vector<T>& values, int bands, vips::VImage::TBandFmt format,
                  VipsInterpretation type)
{
    auto* pixels = static_cast<T*>(std::malloc(values.size() * sizeof(T)));
    std::copy(values.begin(), values.end(), pixels);
    QelVImage image(pixels, int(values.size()) / bands, 1, bands, format, 1);
    image.image()->Type = type;
    return image;
}

QelVImage Bytes8(const std::vector<uint8_t>& values, int bands,
                 VipsInterpretation type = VIPS_INTERPRETATION_MULTIBAND)
{
    return Samples(values, bands, vips::VImage::FMTUCHAR, type);
}

std::vector<uint16_t> Shorts(QelVImage image)
{
    const std::vector<uint8_t> bytes = Bytes(image);
    std::vector<uint16_t> values(bytes.size() / 2);
    std::memcpy(values.data(), bytes.data(), bytes.size());
    return values;
}

// Loads the element and links it: the result, or the invalid image.
QelVImage Linked(const std::string& element, const QelVImage& input, int32_t expected = 0)
{
    TColorJob fixture(element);
    EXPECT_EQ(fixture.Load(), 0) << element;
    QelVImage output;
    EXPECT_EQ(fixture.First()->Link(input, output), expected) << element;
    return output;
}

} // namespace

TEST(GammaTransform, RaisesEveryBandOrOneAndWorks16BitInputsAt8)
{
    const QelVImage rgb = Bytes8({0, 64, 128, 255, 200, 100}, 3, VIPS_INTERPRETATION_sRGB);
    EXPECT_EQ(Bytes(Linked("<Gamma exponent=\"1\"/>", rgb)), Bytes(rgb));

    // Only the green band changes: 64 -> 255 x (64/255)^2.2, 200 -> ...
    const std::vector<uint8_t> green = Bytes(Linked("<Gamma exponent=\"2.2\" channel=\"1\"/>", rgb));
    const std::vector<uint8_t> all = Bytes(QelVImage(rgb).gammacorrect(2.2));
    ASSERT_EQ(green.size(), 6u);
    for (size_t i = 0; i < green.size(); ++i)
        EXPECT_EQ(green[i], i % 3 == 1 ? all[i] : Bytes(rgb)[i]) << i;
    EXPECT_LT(green[4], 200);

    const QelVImage cmyk = Bytes8({1, 2, 3, 4}, 4, VIPS_INTERPRETATION_CMYK);
    EXPECT_EQ(Bytes(Linked("<Gamma exponent=\"2\" channel=\"9\"/>", cmyk)), Bytes(cmyk));

    // 16 bits pass through 8: every low byte repeats its high byte.
    const QelVImage wide =
        Samples<uint16_t>({0x1234, 0xABCD, 0xFFFF}, 3, vips::VImage::FMTUSHORT, VIPS_INTERPRETATION_RGB16);
    const QelVImage back = Linked("<Gamma exponent=\"1\"/>", wide);
    EXPECT_EQ(back.BandFmt(), vips::VImage::FMTUSHORT);
    EXPECT_EQ(Shorts(back), (std::vector<uint16_t>{0x1212, 0xABAB, 0xFFFF}));
}

TEST(GammaTransform, ValidatesItsExponentAndEndsEmptyWithoutRefactoredData)
{
    TCapturedErrors errors;
    TColorJob missing("<Gamma/>");
    EXPECT_EQ(missing.Load(), -100);
    TColorJob range("<Gamma exponent=\"-1\"/>");
    EXPECT_EQ(range.Load(), -100);

    TColorJob fixture("<Gamma exponent=\"2\"/>");
    ASSERT_EQ(fixture.manager->SetData(fixture.objectXml.get()), 0);
    QelVImage output;
    EXPECT_EQ(fixture.First()->Link(Bytes8({1, 2, 3}, 3), output), 1);
    EXPECT_FALSE(output.isValid());
}

TEST(PosterizeTransform, ReducesToTheLevelsAndRefusesNoLevels)
{
    const QelVImage grey = Bytes8({0, 100, 128, 200, 255}, 1, VIPS_INTERPRETATION_B_W);
    EXPECT_EQ(Bytes(Linked("<Posterize levels=\"1\"/>", grey)), (std::vector<uint8_t>{0, 0, 255, 255, 255}));
    // 32 levels: 128 / 255 x 32 = 16.06 -> 16 -> 16 / 32 x 255 = 127.5 -> 127.
    EXPECT_EQ(Bytes(Linked("<Posterize levels=\"32\"/>", grey))[2], 127);

    TCapturedErrors errors;
    EXPECT_FALSE(Linked("<Posterize levels=\"0\"/>", grey, 1).isValid());
    ASSERT_EQ(errors.texts.size(), 1u);
    EXPECT_EQ(errors.texts[0].rfind("Posterize transformation error: ", 0), 0u) << errors.texts[0];

    TColorJob over("<Posterize levels=\"257\"/>");
    EXPECT_EQ(over.Load(), -100);
}

TEST(InvertTransform, TurnsEverySampleOver)
{
    EXPECT_EQ(Bytes(Linked("<Invert/>", Bytes8({0, 200, 255}, 3))), (std::vector<uint8_t>{255, 55, 0}));
    // No refactored data is needed.
    TColorJob fixture("<Invert/>");
    ASSERT_EQ(fixture.manager->SetData(fixture.objectXml.get()), 0);
    QelVImage output;
    EXPECT_EQ(fixture.First()->Link(Bytes8({10}, 1), output), 0);
    EXPECT_EQ(Bytes(output), (std::vector<uint8_t>{245}));
}

TEST(InkLimitTransform, LimitsTheTotalInkHoldingOneBand)
{
    const QelVImage full = Bytes8({0, 0, 0, 0, 200, 200, 200, 200}, 4, VIPS_INTERPRETATION_CMYK);
    const struct {
        const char* element;
        std::vector<uint8_t> expected;
    } rows[] = {
        // Band 0 held at full ink; the others share 765 - 255: 170 each.
        {"<InkLimit totalLimit=\"300\"/>", {0, 85, 85, 85, 200, 200, 200, 200}},
        {"<InkLimit totalLimit=\"300\" lockedChannelIndex=\"2\"/>", {85, 85, 0, 85, 200, 200, 200, 200}},
        // Within the limit everything is copied; the largest limit is exact.
        {"<InkLimit totalLimit=\"400\"/>", {0, 0, 0, 0, 200, 200, 200, 200}},
        {"<InkLimit totalLimit=\"2147483647\"/>", {0, 0, 0, 0, 200, 200, 200, 200}},
        // No ink allowed: everything but the held band goes white.
        {"<InkLimit totalLimit=\"0\" lockedChannelIndex=\"9\"/>", {255, 255, 255, 255, 255, 255, 255, 255}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Bytes(Linked(row.element, full)), row.expected) << row.element;

    TColorJob missing("<InkLimit/>");
    EXPECT_EQ(missing.Load(), -100);
}

TEST(BitsPerComponentTransform, ChangesTheDepthWithinItsWordsAndRange)
{
    const QelVImage wide =
        Samples<uint16_t>({0x1234, 0xABCD, 0x00FF}, 3, vips::VImage::FMTUSHORT, VIPS_INTERPRETATION_RGB16);
    for (const char* bits : {"8", "2"}) {
        const QelVImage eight =
            Linked(std::string("<BitsPerComponent>") + bits + "</BitsPerComponent>", wide);
        EXPECT_EQ(eight.BandFmt(), vips::VImage::FMTUCHAR) << bits;
        // Rounded as Little CMS rounds (v / 257): 0x00FF is nearer 1 than 0.
        EXPECT_EQ(Bytes(eight), (std::vector<uint8_t>{0x12, 0xAB, 0x01})) << bits;
    }
    const QelVImage sixteen = Linked("<BitsPerComponent>16</BitsPerComponent>", Bytes8({1, 255}, 2));
    EXPECT_EQ(Shorts(sixteen), (std::vector<uint16_t>{257, 65535}));

    TCapturedErrors errors;
    for (const char* refused : {"0", "17", "4", ""}) {
        TColorJob fixture(std::string("<BitsPerComponent>") + refused + "</BitsPerComponent>");
        EXPECT_EQ(fixture.Load(), -100) << refused;
    }
    // The run-time range, past the validator (a text changed after loading).
    for (const char* bits : {"0", "17"}) {
        TColorJob fixture("<BitsPerComponent>8</BitsPerComponent>");
        ASSERT_EQ(fixture.Load(), 0);
        ASSERT_EQ(fixture.First()->SendMessage("", "value", bits), 0);
        errors.texts.clear();
        QelVImage output;
        EXPECT_EQ(fixture.First()->Link(wide, output), 1) << bits;
        ASSERT_EQ(errors.texts.size(), 1u) << bits;
        // Without the family's generic words (the capture writes the
        // class's name before the message).
        EXPECT_EQ(errors.texts[0],
                  std::string("Runtime exception: the Object 1 cannot be made of ") + bits +
                      " bits a channel (BitsPerComponent): a page is of 1, 2, 4, 8 or 16 bits a "
                      "channel");
    }
}
