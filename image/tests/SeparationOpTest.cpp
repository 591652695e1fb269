/*
 * Checks the two separation operations, qel_chromund and qel_libchromundcmm, against the engines
 * beneath them. Small images are built from sample vectors and run through an operation, and the
 * result must equal, sample for sample, what a direct call of the same engine gives for the same
 * pixels. For the second engine the direct result is inverted before the comparison. A channel map
 * planted on the input shows which of its fields the output keeps and which are rewritten. The
 * refusal tests empty libvips' error buffer before a call, so that the text found afterwards
 * belongs to that call.
 */
#include "ChromundEngines.h"
#include "ImageTestSupport.h"
#include "QelOperations.h"
#include "qelTypes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using imagetest::ImageOf;
using imagetest::SamplesOf;
using imagetest::TakeVipsError;

// Cyan from red, magenta half of green, yellow the inverse of blue.
const char* const kRgbWorkflow =
    "<ChromundWorkflow xmlVersion=\"2.8\" srcColorspace=\"RGB\" dstColorspace=\"C,M,Y\" srcBpc=\"16\" "
    "dstBpc=\"16\">"
    "<ramp srcChannel=\"rgbR\" dstChannel=\"C\">M0,0;L100,100;</ramp>"
    "<ramp srcChannel=\"rgbG\" dstChannel=\"M\">M0,0;L100,50;</ramp>"
    "<ramp srcChannel=\"rgbB\" dstChannel=\"Y\" invertY=\"yes\">M0,0;L100,100;</ramp>"
    "</ChromundWorkflow>";
// Cyan and black pass straight through. Magenta and yellow have no ramp, so four bands go in and
// two come out.
const char* const kCmykWorkflow =
    "<ChromundWorkflow xmlVersion=\"2.8\" srcColorspace=\"CMYK\" dstColorspace=\"C,K\" srcBpc=\"16\" "
    "dstBpc=\"16\">"
    "<ramp srcChannel=\"cmykC\" dstChannel=\"C\">M0,0;L100,100;</ramp>"
    "<ramp srcChannel=\"cmykK\" dstChannel=\"K\">M0,0;L100,100;</ramp>"
    "</ChromundWorkflow>";

// Four pixels of three samples: pure red, pure green, a mixed colour and white. One test lays them
// out as 2 x 2, another as 4 x 1.
const std::vector<uint16_t> kRgbPixels = {65535, 0, 0, 0, 65535, 0, 12000, 30000, 50000, 65535, 65535, 65535};

// The channel map with bytes of its own, to see which the operations keep.
void giveMap(QelVImage& image)
{
    qelTypes::TChannelMap map;
    // The struct is stored as raw bytes, so padding is cleared along with the fields.
    std::memset(&map, 0, sizeof map);
    // Mode, composite and extra get values that differ from what a separation writes, so a field
    // left untouched would show. The group and reserved bytes are there to be carried over.
    map.mode = 3;
    map.composite = 7;
    map.groups[0] = 0x55;
    map.extra = 0xFF00;
    map.reserved[5] = 9;
    // The blob is a copy, so the local map may go out of scope.
    vips_image_set_blob_copy(image.image(), "photoshop-channel-map", &map, sizeof map);
}

qelTypes::TChannelMap mapOf(QelVImage& image)
{
    qelTypes::TChannelMap map;
    // The filler bytes make a missing map, or one of another size, fail the checks instead of
    // passing as zeros.
    std::memset(&map, 0xEE, sizeof map);
    const void* data = nullptr;
    size_t length = 0;
    if (vips_image_get_blob(image.image(), "photoshop-channel-map", &data, &length) == 0 && length == sizeof map)
        std::memcpy(&map, data, sizeof map);
    return map;
}

// The second argument is a mask with one bit for each output channel, not a count: three channels
// are 0x7.
void expectSeparationMap(QelVImage& out, uint64_t bands)
{
    const qelTypes::TChannelMap map = mapOf(out);
    EXPECT_EQ(map.mode, 7);
    EXPECT_EQ(map.composite, 0u);
    EXPECT_EQ(map.extra, bands);
    EXPECT_EQ(map.groups[0], 0x55u) << "other fields come from the input's map";
    EXPECT_EQ(map.reserved[5], 9);
}

// What the second-generation engine itself gives for the pixels, inverted.
std::vector<uint16_t> engineInverted(const char* workflow, const std::vector<uint16_t>& pixels, int inBands)
{
    void* transform = chrCreateTransform(workflow, nullptr);
    EXPECT_NE(transform, nullptr);
    // All pixels go through as a single row: 12 samples in 3 bands make a width of 4.
    const int width = static_cast<int>(pixels.size()) / inBands;
    std::vector<uint16_t> out(size_t(width) * size_t(chrGetOutChannels(transform)));
    EXPECT_EQ(chrConvertColors(transform, pixels.data(), out.data(), width, 1, 0, 0), 0);
    chrCloseTransform(&transform);
    for (uint16_t& v : out)
        v = uint16_t(65535 - v);
    return out;
}

TEST(SeparationOps, FirstGenerationSeparatesSixteenBitRgb)
{
    // Two rows, so that the operation's stepping from row to row is checked as well.
    QelVImage in = ImageOf(kRgbPixels, 2, 2, 3, vips::VImage::FMTUSHORT, VIPS_INTERPRETATION_RGB16);
    giveMap(in);
    QelVImage out;
    ASSERT_EQ(qel_chromund(in.image(), out.image(), "HUE_PARAM_CMYK", ""), 0) << TakeVipsError();

    // The peer: the engine's own manager on the same rows.
    void* manager = qel_InitChromund();
    qel_SetFlags(manager, 0);
    // The configuration is set before the channel count is asked for, as the count sizes the
    // buffer below.
    qel_SetPreferences(manager, "HUE_PARAM_CMYK", "");
    const int channels = qel_GetChannels(manager);
    // Stops here on a count of zero or less, which would give a useless buffer size.
    ASSERT_GT(channels, 0);
    // Four pixels at this many channels. Each row takes 2 x 3 = 6 input samples and fills 2 x
    // channels output samples, which are the two offsets in the loop.
    std::vector<uint16_t> expected(size_t(channels) * 4);
    for (int row = 0; row < 2; ++row)
        ASSERT_EQ(qel_RGB2Multichannel(manager, kRgbPixels.data() + row * 6, expected.data() + row * 2 * channels, 2),
                  0);
    qel_EndChromund(manager);

    EXPECT_EQ(out.Bands(), channels);
    EXPECT_EQ(out.image()->Type, VIPS_INTERPRETATION_MULTIBAND);
    EXPECT_EQ(out.image()->BandFmt, VIPS_FORMAT_USHORT);
    EXPECT_EQ(SamplesOf<uint16_t>(out), expected);
    // Four channels, for instance, give 16 - 1 = 15. The shift is done in 64 bits to match the
    // map's field.
    expectSeparationMap(out, (uint64_t(1) << channels) - 1);
}

TEST(SeparationOps, FirstGenerationRefusesWhatItCannotRead)
{
    struct Case {
        const char* name;
        QelVImage in;
        std::string configuration;
        // Left empty where only the return value is checked and not the message.
        std::string error;
    } cases[] = {
        {"8-bit", ImageOf(std::vector<uint8_t>{1, 2, 3}, 1, 1, 3, vips::VImage::FMTUCHAR), "HUE_PARAM_CMYK", ""},
        {"four bands", ImageOf(std::vector<uint16_t>{1, 2, 3, 4}, 1, 1, 4, vips::VImage::FMTUSHORT), "HUE_PARAM_CMYK",
         "qel_chromund: the input must have three bands\n"},
        {"long configuration", ImageOf(std::vector<uint16_t>{1, 2, 3}, 1, 1, 3, vips::VImage::FMTUSHORT),
         std::string(512, 'x'), "qel_chromund: configuration text too long\n"},
    };
    for (Case& c : cases) {
        TakeVipsError();
        QelVImage out;
        EXPECT_EQ(qel_chromund(c.in.image(), out.image(), c.configuration.c_str(), ""), -1) << c.name;
        const std::string error = TakeVipsError();
        if (!c.error.empty()) {
            EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
        }
    }
    // Coded images are refused by both operations.
    QelVImage lab = ImageOf(std::vector<float>{50, 0, 0}, 1, 1, 3, vips::VImage::FMTFLOAT, VIPS_INTERPRETATION_LAB);
    VipsImage* coded = nullptr;
    ASSERT_EQ(vips_Lab2LabQ(lab.image(), &coded, nullptr), 0);
    // Only the label is changed, the pixels stay as they were; the coding is what both operations
    // have to refuse.
    coded->Coding = VIPS_CODING_RAD;
    for (int op = 0; op < 2; ++op) {
        QelVImage out;
        TakeVipsError();
        EXPECT_EQ(op == 0 ? qel_chromund(coded, out.image(), "HUE_PARAM_CMYK", "")
                          : qel_libchromundcmm(coded, out.image(), kRgbWorkflow, nullptr),
                  -1);
        EXPECT_NE(TakeVipsError().find("unknown coding type"), std::string::npos) << op;
    }
    // This image came from the C call as a bare pointer, so its reference is dropped by hand.
    g_object_unref(coded);
}

TEST(SeparationOps, SecondGenerationOutputIsInvertedAndFollowsTheEngine)
{
    // One row of four, the same shape engineInverted gives the engine.
    QelVImage in = ImageOf(kRgbPixels, 4, 1, 3, vips::VImage::FMTUSHORT, VIPS_INTERPRETATION_RGB16);
    giveMap(in);
    QelVImage out;
    // Passes an empty set of variables, while the direct engine call passes none; both must give
    // the same samples.
    ASSERT_EQ(qel_libchromundcmm(in.image(), out.image(), kRgbWorkflow, "<Variables/>"), 0) << TakeVipsError();
    EXPECT_EQ(out.Bands(), 3);
    EXPECT_EQ(out.image()->Type, VIPS_INTERPRETATION_MULTIBAND);
    const std::vector<uint16_t> expected = engineInverted(kRgbWorkflow, kRgbPixels, 3);
    EXPECT_EQ(SamplesOf<uint16_t>(out), expected);
    expectSeparationMap(out, 0x7);

    // An 8-bit image is brought to the engine's depth first.
    QelVImage eight = ImageOf(std::vector<uint8_t>{255, 0, 0, 0, 255, 0}, 2, 1, 3, vips::VImage::FMTUCHAR,
                              VIPS_INTERPRETATION_sRGB);
    QelVImage separated;
    ASSERT_EQ(qel_libchromundcmm(eight.image(), separated.image(), kRgbWorkflow, nullptr), 0) << TakeVipsError();
    // At full depth 255 becomes 65535 and 0 stays 0, so these two pixels are the first two of
    // kRgbPixels and their result is the first 2 x 3 = 6 expected samples.
    EXPECT_EQ(SamplesOf<uint16_t>(separated), std::vector<uint16_t>(expected.begin(), expected.begin() + 6));
}

TEST(SeparationOps, SecondGenerationInvertsCmykBeforeTheEngine)
{
    // Inverted, the first pixel is 65535 in all four bands and the second is 0, 65535, 65535,
    // 35535.
    const std::vector<uint16_t> cmyk = {0, 0, 0, 0, 65535, 0, 0, 30000};
    QelVImage in = ImageOf(cmyk, 2, 1, 4, vips::VImage::FMTUSHORT, VIPS_INTERPRETATION_CMYK);
    QelVImage out;
    ASSERT_EQ(qel_libchromundcmm(in.image(), out.image(), kCmykWorkflow, nullptr), 0) << TakeVipsError();
    std::vector<uint16_t> inverted = cmyk;
    for (uint16_t& v : inverted)
        v = uint16_t(65535 - v);
    // The samples are inverted on both sides of the engine: here before the call, and in
    // engineInverted after it.
    EXPECT_EQ(SamplesOf<uint16_t>(out), engineInverted(kCmykWorkflow, inverted, 4));
    EXPECT_EQ(out.Bands(), 2);
}

TEST(SeparationOps, SecondGenerationRefusesWhatItCannotRead)
{
    QelVImage rgb = ImageOf(std::vector<uint16_t>{1, 2, 3}, 1, 1, 3, vips::VImage::FMTUSHORT);
    QelVImage four = ImageOf(std::vector<uint16_t>{1, 2, 3, 4}, 1, 1, 4, vips::VImage::FMTUSHORT);
    // The cases point at two shared images, as several of them use the same one. A null and an
    // empty description are refused with the same words.
    struct Case {
        QelVImage* in;
        const char* description;
        std::string error;
    } cases[] = {
        {&rgb, nullptr, "no separation description"},
        {&rgb, "", "no separation description"},
        {&rgb, "<NotAWorkflow/>", "gives no transform"},
        {&four, kRgbWorkflow, "the input's bands are not the separation's"},
    };
    for (const Case& c : cases) {
        // Drops text left by the case before, which could otherwise satisfy the search below.
        TakeVipsError();
        QelVImage out;
        EXPECT_EQ(qel_libchromundcmm(c.in->image(), out.image(), c.description, nullptr), -1) << c.error;
        EXPECT_NE(TakeVipsError().find(c.error), std::string::npos) << c.error;
    }
}

} // namespace
