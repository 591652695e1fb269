// Profile conversions of images: the format tables, the chain from the
// image's own profile, depths, the stored inversion of CMYK and n-channel
// pixels, the tags, proofing and assigning, and agreement with the
// framework's own conversion of the same pixels and with ArgyllCMS.

#include "ImageTestSupport.h"
#include "PeerProgram.h"

#include "QelCmmConversion.h"
#include "QelCmmFormats.h"
#include "QelOperations.h"
#include "TempDir.h"

#include "Utf8Path.h"
#include "qelCMM.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

using imagetest::BytesOf;
using imagetest::SamplesOf;
using imagetest::TakeVipsError;

namespace {

// --- Helpers ---------------------------------------------------------------

template <class T>
QelVImage wrap(std::vector<T>& pixels, int width, int height, int bands, vips::VImage::TBandFmt format,
               VipsInterpretation interpretation)
{
    QelVImage image(pixels.data(), width, height, bands, format);
    image.image()->Type = interpretation;
    return image;
}

// Every combination of the levels in three channels: a grid of colours.
std::vector<uint8_t> rgbGrid(const std::vector<int>& levels)
{
    std::vector<uint8_t> pixels;
    for (int r : levels)
        for (int g : levels)
            for (int b : levels)
                pixels.insert(pixels.end(), {uint8_t(r), uint8_t(g), uint8_t(b)});
    return pixels;
}

int intTag(const QelVImage& image, const char* key, int fallback = -12345)
{
    int value = fallback;
    if (vips_image_get_typeof(image.image(), key) && vips_image_get_int(image.image(), key, &value))
        return fallback;
    return value;
}


// The framework's own conversion of the same samples through the profiles.
template <class In, class Out>
std::vector<Out> frameworkConversion(const std::vector<const char*>& names, const std::vector<In>& pixels,
                                     int inFormat, int inBands, int outFormat, int outBands)
{
    std::vector<qelCMM_Profile> profiles;
    for (const char* name : names)
        profiles.push_back(qelCMM_LoadProfileFromFile(name));
    const std::vector<int> intents(names.size(), 2);
    qelCMM_Transform t = names.empty() ? qelCMM_CreateDirectColorTrans(nullptr)
                                       : qelCMM_CreateProfileColorTrans(profiles.data(), intents.data(),
                                                                        int(profiles.size()), 0, 0, nullptr);
    const size_t count = pixels.size() / size_t(inBands);
    std::vector<Out> out(count * size_t(outBands));
    EXPECT_EQ(qelCMM_ConvertColors(t, pixels.data(), inFormat, out.data(), outFormat, count, nullptr), 0);
    qelCMM_CloseTransform(&t, nullptr);
    for (qelCMM_Profile& p : profiles)
        qelCMM_CloseProfile(&p);
    return out;
}

template <class T> std::vector<T> inverted(std::vector<T> samples)
{
    const T maximum = T(~T(0));
    for (T& v : samples)
        v = T(maximum - v);
    return samples;
}

QelVImage toProfile(QelVImage in, const char* profile, int space, unsigned long flags = 0, int intent = 2)
{
    char* profiles[] = {const_cast<char*>(profile)};
    int intents[] = {intent};
    int spaces[] = {space};
    return in.qelProfileCMM(profiles, intents, spaces, 1, flags, 0.0, 0);
}

// --- Format tables -------------------------------------------------------------

TEST(ProfileCmmFormats, InputFormatOfEachKindOfImage)
{
    struct Case {
        VipsInterpretation type;
        VipsBandFormat format;
        int bands;
        VipsCoding coding;
        bool chainProfile;
        int code;
    };
    const auto hsl = VipsInterpretation(qelvips::kInterpretationHSL);
    const Case cases[] = {
        {VIPS_INTERPRETATION_MULTIBAND, VIPS_FORMAT_UCHAR, 1, VIPS_CODING_NONE, true, 56},
        {VIPS_INTERPRETATION_MULTIBAND, VIPS_FORMAT_USHORT, 4, VIPS_CODING_NONE, true, 66},
        {VIPS_INTERPRETATION_MULTIBAND, VIPS_FORMAT_UCHAR, 5, VIPS_CODING_NONE, true, 14},
        {VIPS_INTERPRETATION_MULTIBAND, VIPS_FORMAT_USHORT, 8, VIPS_CODING_NONE, true, 24},
        {VIPS_INTERPRETATION_MULTIBAND, VIPS_FORMAT_UCHAR, 9, VIPS_CODING_NONE, true, 44},
        {VIPS_INTERPRETATION_MULTIBAND, VIPS_FORMAT_USHORT, 12, VIPS_CODING_NONE, true, 54},
        {VIPS_INTERPRETATION_MULTIBAND, VIPS_FORMAT_UCHAR, 13, VIPS_CODING_NONE, true, -1},
        {VIPS_INTERPRETATION_MULTIBAND, VIPS_FORMAT_FLOAT, 4, VIPS_CODING_NONE, true, -1},
        {VIPS_INTERPRETATION_MULTIBAND, VIPS_FORMAT_UCHAR, 6, VIPS_CODING_NONE, false, 2},
        {VIPS_INTERPRETATION_B_W, VIPS_FORMAT_USHORT, 1, VIPS_CODING_NONE, true, 3},
        {VIPS_INTERPRETATION_GREY16, VIPS_FORMAT_USHORT, 1, VIPS_CODING_NONE, true, 3},
        {VIPS_INTERPRETATION_XYZ, VIPS_FORMAT_FLOAT, 3, VIPS_CODING_NONE, false, 38},
        {VIPS_INTERPRETATION_LAB, VIPS_FORMAT_UCHAR, 3, VIPS_CODING_NONE, true, 26},
        {VIPS_INTERPRETATION_LAB, VIPS_FORMAT_FLOAT, 3, VIPS_CODING_NONE, true, 25},
        {VIPS_INTERPRETATION_LAB, VIPS_FORMAT_USHORT, 3, VIPS_CODING_NONE, true, -1},
        {VIPS_INTERPRETATION_LAB, VIPS_FORMAT_UCHAR, 4, VIPS_CODING_LABQ, true, 28},
        {VIPS_INTERPRETATION_LABQ, VIPS_FORMAT_UCHAR, 4, VIPS_CODING_LABQ, true, 28},
        {VIPS_INTERPRETATION_LABS, VIPS_FORMAT_SHORT, 3, VIPS_CODING_NONE, true, 29},
        {VIPS_INTERPRETATION_CMYK, VIPS_FORMAT_UCHAR, 4, VIPS_CODING_NONE, true, 11},
        {VIPS_INTERPRETATION_CMYK, VIPS_FORMAT_USHORT, 5, VIPS_CODING_NONE, true, 12},
        {VIPS_INTERPRETATION_CMYK, VIPS_FORMAT_FLOAT, 4, VIPS_CODING_NONE, true, -1},
        {VIPS_INTERPRETATION_sRGB, VIPS_FORMAT_UCHAR, 3, VIPS_CODING_NONE, true, 8},
        {VIPS_INTERPRETATION_RGB16, VIPS_FORMAT_USHORT, 3, VIPS_CODING_NONE, true, 9},
        {VIPS_INTERPRETATION_RGB, VIPS_FORMAT_FLOAT, 3, VIPS_CODING_NONE, true, -1},
        {VIPS_INTERPRETATION_LCH, VIPS_FORMAT_UCHAR, 3, VIPS_CODING_NONE, false, 37},
        {VIPS_INTERPRETATION_LCH, VIPS_FORMAT_FLOAT, 3, VIPS_CODING_NONE, false, 36},
        {hsl, VIPS_FORMAT_UCHAR, 3, VIPS_CODING_NONE, false, 34},
        {hsl, VIPS_FORMAT_FLOAT, 3, VIPS_CODING_NONE, false, 33},
        {hsl, VIPS_FORMAT_USHORT, 3, VIPS_CODING_NONE, false, 35},
        {VIPS_INTERPRETATION_HSV, VIPS_FORMAT_UCHAR, 3, VIPS_CODING_NONE, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "type " << c.type << " format " << c.format << " bands " << c.bands);
        VipsImage* image = vips_image_new();
        vips_image_init_fields(image, 1, 1, c.bands, c.format, c.coding, c.type, 1.0, 1.0);
        EXPECT_EQ(qelvips::CmmInputFormat(image, c.chainProfile), c.code);
        g_object_unref(image);
    }
}

TEST(ProfileCmmFormats, OutputFormatFromTheEndSpaceAndTheDepth)
{
    struct Case {
        int space;
        unsigned long flags;
        VipsBandFormat inFormat;
        int code;
    };
    const Case cases[] = {
        // The flags decide, 32 bits first.
        {0, 0x10000, VIPS_FORMAT_USHORT, 8},
        {0, 0x20000, VIPS_FORMAT_UCHAR, 9},
        {0, 0x40000, VIPS_FORMAT_UCHAR, -1},
        {0, 0x60000, VIPS_FORMAT_UCHAR, -1},
        {3, 0x10000, VIPS_FORMAT_UCHAR, 8},
        {1, 0x20000, VIPS_FORMAT_UCHAR, 3},
        {2, 0x10000, VIPS_FORMAT_FLOAT, 28},
        {2, 0x20000, VIPS_FORMAT_UCHAR, 29},
        {2, 0x70000, VIPS_FORMAT_UCHAR, 25},
        {4, 0x10000, VIPS_FORMAT_USHORT, 11},
        {4, 0x20000, VIPS_FORMAT_UCHAR, 12},
        {6, 0x10000, VIPS_FORMAT_UCHAR, 17},
        {8, 0x20000, VIPS_FORMAT_UCHAR, 24},
        {10, 0x40000, VIPS_FORMAT_UCHAR, 33},
        {11, 0x10000, VIPS_FORMAT_UCHAR, -1},
        {11, 0x40000, VIPS_FORMAT_UCHAR, 38},
        {12, 0x10000, VIPS_FORMAT_FLOAT, 37},
        {12, 0x20000, VIPS_FORMAT_UCHAR, -1},
        {13, 0x10000, VIPS_FORMAT_UCHAR, 44},
        {16, 0x20000, VIPS_FORMAT_UCHAR, 54},
        {17, 0x10000, VIPS_FORMAT_UCHAR, 56},
        {20, 0x20000, VIPS_FORMAT_UCHAR, 66},
        {9, 0x10000, VIPS_FORMAT_UCHAR, -1},
        {21, 0x10000, VIPS_FORMAT_UCHAR, -1},
        // Without a flag the input's depth decides.
        {0, 0, VIPS_FORMAT_UCHAR, 8},
        {0, 0, VIPS_FORMAT_FLOAT, 9},
        {4, 0, VIPS_FORMAT_USHORT, 12},
        {2, 0, VIPS_FORMAT_UCHAR, 28},
        {2, 0, VIPS_FORMAT_SHORT, 29},
        {2, 0, VIPS_FORMAT_FLOAT, 25},
        {10, 0, VIPS_FORMAT_UCHAR, 34},
        {10, 0, VIPS_FORMAT_USHORT, 35},
        {10, 0, VIPS_FORMAT_FLOAT, 33},
        {12, 0, VIPS_FORMAT_UCHAR, 37},
        {12, 0, VIPS_FORMAT_USHORT, 36},
        {11, 0, VIPS_FORMAT_UCHAR, 38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "space " << c.space << " flags " << c.flags << " format " << c.inFormat);
        VipsImage* image = vips_image_new();
        vips_image_init_fields(image, 1, 1, 3, c.inFormat, VIPS_CODING_NONE, VIPS_INTERPRETATION_MULTIBAND, 1,
                               1);
        EXPECT_EQ(qelvips::CmmOutputFormat(c.space, c.flags, image), c.code);
        g_object_unref(image);
    }
}

TEST(ProfileCmmFormats, OutputDescriptionsBandsAndInversion)
{
    qelvips::CmmFormatDescription d;
    ASSERT_TRUE(qelvips::DescribeCmmFormat(28, d));
    EXPECT_EQ(d.bands, 4);
    EXPECT_EQ(d.coding, VIPS_CODING_LABQ);
    EXPECT_EQ(d.interpretation, VIPS_INTERPRETATION_LAB);
    ASSERT_TRUE(qelvips::DescribeCmmFormat(21, d));
    EXPECT_EQ(d.bands, 7);
    EXPECT_EQ(d.format, VIPS_FORMAT_USHORT);
    ASSERT_TRUE(qelvips::DescribeCmmFormat(29, d));
    EXPECT_EQ(d.format, VIPS_FORMAT_SHORT);
    EXPECT_EQ(d.interpretation, VIPS_INTERPRETATION_LABS);
    EXPECT_FALSE(qelvips::DescribeCmmFormat(13, d)); // n-colour floats are no output
    EXPECT_FALSE(qelvips::DescribeCmmFormat(27, d));

    EXPECT_EQ(qelvips::CmmFormatBands(57, 9), 1);
    EXPECT_EQ(qelvips::CmmFormatBands(59, 9), 2);
    EXPECT_EQ(qelvips::CmmFormatBands(28, 9), 4);
    EXPECT_EQ(qelvips::CmmFormatBands(53, 1), 12);
    EXPECT_EQ(qelvips::CmmFormatBands(38, 3), 3);
    EXPECT_EQ(qelvips::CmmFormatBands(37, 5), 5);

    for (int code : {11, 12, 14, 15, 17, 24, 44, 54, 56, 66})
        EXPECT_TRUE(qelvips::CmmOutputInverted(code, false)) << code;
    for (int code : {2, 8, 9, 25, 28, 29, 38})
        EXPECT_FALSE(qelvips::CmmOutputInverted(code, false)) << code;
    EXPECT_FALSE(qelvips::CmmOutputInverted(14, true));
    EXPECT_TRUE(qelvips::CmmOutputInverted(17, true));
}

// --- Conversions -----------------------------------------------------------------

TEST(ProfileCmm, RgbToCmykAgreesWithTheFrameworkAndStaysInverted)
{
    std::vector<uint8_t> pixels = rgbGrid({0, 51, 128, 204, 255});
    const int count = int(pixels.size() / 3);
    QelVImage rgb =
        wrap(pixels, count, 1, 3, vips::VImage::FMTUCHAR, VIPS_INTERPRETATION_sRGB).qelAssignCMM("@sRGB", 0);
    QelVImage cmyk = toProfile(rgb, "@EuroscaleCoated", 4);
    EXPECT_EQ(cmyk.image()->Bands, 4);
    EXPECT_EQ(cmyk.image()->Type, VIPS_INTERPRETATION_CMYK);
    EXPECT_EQ(uint32_t(intTag(cmyk, "qel-icc-checksum")), imagetest::ProfileChecksum("@EuroscaleCoated"));
    EXPECT_EQ(intTag(cmyk, "qel-skip-icc"), -12345);
    const std::vector<uint8_t> expected =
        inverted(frameworkConversion<uint8_t, uint8_t>({"@sRGB", "@EuroscaleCoated"}, pixels, 8, 3, 11, 4));
    EXPECT_EQ(BytesOf(cmyk), expected);
    // White paper is no ink: 255 in every band.
    EXPECT_EQ(std::vector<uint8_t>(expected.end() - 4, expected.end()), std::vector<uint8_t>(4, 255));

    // Back from CMYK: the stored inversion is read as such, and a second
    // profile of the chain takes the image on to Lab.
    QelVImage back = toProfile(cmyk, "@sRGB", 0);
    const std::vector<uint8_t> cmykIcc = inverted(expected);
    EXPECT_EQ(BytesOf(back),
              (frameworkConversion<uint8_t, uint8_t>({"@EuroscaleCoated", "@sRGB"}, cmykIcc, 11, 4, 8, 3)));
}

TEST(ProfileCmm, SixteenBitImagesAndDepthsFromTheFlags)
{
    std::vector<uint16_t> pixels = {0, 0, 0, 65535, 0, 0, 1000, 30000, 60000, 65535, 65535, 65535};
    QelVImage rgb =
        wrap(pixels, 4, 1, 3, vips::VImage::FMTUSHORT, VIPS_INTERPRETATION_RGB16).qelAssignCMM("@sRGB", 0);

    QelVImage cmyk = toProfile(rgb, "@EuroscaleCoated", 4);
    EXPECT_EQ(cmyk.image()->BandFmt, VIPS_FORMAT_USHORT);
    EXPECT_EQ(SamplesOf<uint16_t>(cmyk), inverted(frameworkConversion<uint16_t, uint16_t>(
                                             {"@sRGB", "@EuroscaleCoated"}, pixels, 9, 3, 12, 4)));

    // 16 bits in, Lab out: LabS; the 8-bit flag gives LabQ, the 32-bit one float Lab.
    QelVImage labs = toProfile(rgb, "@CIELAB", 2);
    EXPECT_EQ(labs.image()->Type, VIPS_INTERPRETATION_LABS);
    EXPECT_EQ(SamplesOf<int16_t>(labs),
              (frameworkConversion<uint16_t, int16_t>({"@sRGB", "@CIELAB"}, pixels, 9, 3, 29, 3)));
    QelVImage labq = toProfile(rgb, "@CIELAB", 2, 0x10000);
    EXPECT_EQ(labq.image()->Coding, VIPS_CODING_LABQ);
    EXPECT_EQ(labq.image()->Bands, 4);
    QelVImage lab = toProfile(rgb, "@CIELAB", 2, 0x40000 | 0x10000);
    EXPECT_EQ(lab.image()->BandFmt, VIPS_FORMAT_FLOAT);
    const std::vector<float> floats = SamplesOf<float>(lab);
    EXPECT_NEAR(floats[9], 100.0f, 0.05f);

    // 8 bits out of a 16-bit image by the flag.
    QelVImage rgb8 = toProfile(rgb, "@ProPhotoRGB", 0, 0x10000);
    EXPECT_EQ(rgb8.image()->BandFmt, VIPS_FORMAT_UCHAR);
    EXPECT_GE(BytesOf(rgb8)[9], 254);
    // No 32-bit CMYK.
    TakeVipsError();
    EXPECT_THROW(toProfile(rgb, "@EuroscaleCoated", 4, 0x40000), vips::VError);
}

TEST(ProfileCmm, AnImageWithoutAProfileStartsFromTheWorkingProfile)
{
    std::vector<uint8_t> pixels = rgbGrid({0, 100, 255});
    QelVImage rgb =
        wrap(pixels, int(pixels.size() / 3), 1, 3, vips::VImage::FMTUCHAR, VIPS_INTERPRETATION_RGB);
    qelCMM_Profile working = qelCMM_GetWorkingProfile(qelCMM_SpaceRGB);
    char path[512] = {};
    qelCMM_GetProfileInformation(working, qelCMM_InfoPath, path, sizeof path);
    qelCMM_CloseProfile(&working);
    EXPECT_EQ(BytesOf(toProfile(rgb, "@CIELAB", 2, 0x20000)),
              BytesOf(toProfile(rgb.qelAssignCMM(path, 0), "@CIELAB", 2, 0x20000)));
}

TEST(ProfileCmm, NChannelPixelsAreInvertedBothWays)
{
    // Four colourants with the CMYK profile as their own read as the CMYK image does.
    std::vector<uint8_t> ink = {255, 255, 255, 255, 0, 255, 255, 255, 200, 100, 50, 25, 0, 0, 0, 0};
    QelVImage cmyk = wrap(ink, 4, 1, 4, vips::VImage::FMTUCHAR, VIPS_INTERPRETATION_CMYK)
                         .qelAssignCMM("@EuroscaleCoated", 0);
    QelVImage multiband = wrap(ink, 4, 1, 4, vips::VImage::FMTUCHAR, VIPS_INTERPRETATION_MULTIBAND)
                              .qelAssignCMM("@EuroscaleCoated", 0);
    const std::vector<uint8_t> fromCmyk = BytesOf(toProfile(cmyk, "@sRGB", 0));
    EXPECT_EQ(BytesOf(toProfile(multiband, "@sRGB", 0)), fromCmyk);
    EXPECT_GE(fromCmyk[0], 250); // no ink: paper white
    EXPECT_LE(fromCmyk[9], 60);  // full ink: near black

    // A device link given first converts RGB into six colourants by itself;
    // its output is stored inverted and carries no profile.
    auto sampler = [](const unsigned short in[], void*, unsigned short out[]) -> int {
        for (int i = 0; i < 6; ++i)
            out[i] = i < 3 ? in[i] : 0;
        return 1;
    };
    qelCMM_Profile link = qelCMM_CreateDeviceLinkProfile(0, 6, 17, sampler, 0, nullptr);
    ASSERT_NE(link, nullptr);
    const void* data = nullptr;
    uint64_t size = 0;
    qelCMM_GetProfileInformation(link, qelCMM_InfoDataAddress, &data, sizeof data);
    qelCMM_GetProfileInformation(link, qelCMM_InfoDataSize, &size, sizeof size);
    std::vector<uint8_t> rgbPixels = {0, 0, 0, 255, 128, 0};
    QelVImage rgb =
        wrap(rgbPixels, 2, 1, 3, vips::VImage::FMTUCHAR, VIPS_INTERPRETATION_RGB).qelAssignCMM("@sRGB", 0);
    char* profiles[] = {static_cast<char*>(const_cast<void*>(data))};
    unsigned long sizes[] = {(unsigned long)size};
    int intents[] = {2};
    int spaces[] = {6};
    QelVImage inks = rgb.qelProfilesCMM(profiles, sizes, intents, spaces, 1, 0, 0.0, 0);
    qelCMM_CloseProfile(&link);
    EXPECT_EQ(inks.image()->Bands, 6);
    EXPECT_EQ(inks.image()->Type, VIPS_INTERPRETATION_MULTIBAND);
    const std::vector<uint8_t> bytes = BytesOf(inks);
    const std::vector<uint8_t> expected = {255, 255, 255, 255, 255, 255, 0, 127, 255, 255, 255, 255};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(bytes[i], expected[i], 1) << i;
    EXPECT_EQ(intTag(inks, "qel-icc-checksum"), -12345);
}

TEST(ProfileCmm, EqualProfilesCopyTheInputUnchanged)
{
    std::vector<uint8_t> ink = {10, 20, 30, 40, 250, 240, 230, 220};
    QelVImage cmyk = wrap(ink, 2, 1, 4, vips::VImage::FMTUCHAR, VIPS_INTERPRETATION_CMYK)
                         .qelAssignCMM("@EuroscaleCoated", 0);
    QelVImage same = toProfile(cmyk, "@EuroscaleCoated", 4, 0x20000);
    EXPECT_EQ(BytesOf(same), ink);
    EXPECT_EQ(uint32_t(intTag(same, "qel-icc-checksum")), imagetest::ProfileChecksum("@EuroscaleCoated"));
}

TEST(ProfileCmm, ANullEntryConvertsByFormulasAndDropsTheProfile)
{
    std::vector<uint8_t> pixels = rgbGrid({0, 90, 255});
    QelVImage rgb =
        wrap(pixels, int(pixels.size() / 3), 1, 3, vips::VImage::FMTUCHAR, VIPS_INTERPRETATION_RGB)
            .qelAssignCMM("@sRGB", 0);
    QelVImage gray = toProfile(rgb, nullptr, 1);
    EXPECT_EQ(gray.image()->Bands, 1);
    EXPECT_EQ(gray.image()->Type, VIPS_INTERPRETATION_B_W);
    EXPECT_EQ(BytesOf(gray), (frameworkConversion<uint8_t, uint8_t>({}, pixels, 8, 3, 2, 1)));
    EXPECT_EQ(intTag(gray, "qel-icc-checksum"), -12345);
}

TEST(ProfileCmm, ANegativeIntentConvertsWithoutProfilesAndSaysSo)
{
    std::vector<uint8_t> pixels = rgbGrid({0, 128, 255});
    QelVImage rgb =
        wrap(pixels, int(pixels.size() / 3), 1, 3, vips::VImage::FMTUCHAR, VIPS_INTERPRETATION_RGB)
            .qelAssignCMM("@sRGB", 0);
    QelVImage cmyk = toProfile(rgb, "@EuroscaleCoated", 4, 0, -1);
    EXPECT_EQ(intTag(cmyk, "qel-skip-icc"), 1);
    EXPECT_EQ(uint32_t(intTag(cmyk, "qel-icc-checksum")), imagetest::ProfileChecksum("@EuroscaleCoated"));
    EXPECT_EQ(BytesOf(cmyk), inverted(frameworkConversion<uint8_t, uint8_t>({}, pixels, 8, 3, 11, 4)));
    // A later conversion with profiles clears the mark.
    EXPECT_EQ(intTag(toProfile(cmyk, "@sRGB", 0), "qel-skip-icc"), -12345);
}

TEST(ProfileCmm, RefusedInputsAndTheirMessages)
{
    std::vector<uint8_t> bytes(12, 7);
    char* profiles[] = {const_cast<char*>("@sRGB")};
    int intents[] = {2};
    int spaces[] = {0};
    QelVImage out;
    struct Case {
        VipsInterpretation type;
        vips::VImage::TBandFmt format;
        int bands;
        const char* message;
    };
    const Case cases[] = {
        // A multiband image without a profile of its own has nothing to start from.
        {VIPS_INTERPRETATION_MULTIBAND, vips::VImage::FMTUCHAR, 3, ""},
        {VIPS_INTERPRETATION_FOURIER, vips::VImage::FMTUCHAR, 3, ""},
        {VIPS_INTERPRETATION_CMYK, vips::VImage::FMTINT, 3, ""},
        // XYZ is read as floats: other samples are refused, not read past.
        {VIPS_INTERPRETATION_XYZ, vips::VImage::FMTUCHAR, 3, "qel_profilecmm: Unsupported input format\n"},
        {VIPS_INTERPRETATION_XYZ, vips::VImage::FMTINT, 3, "qel_profilecmm: Unsupported input format\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        QelVImage in = wrap(bytes, 1, 1, c.bands, c.format, c.type);
        TakeVipsError();
        EXPECT_EQ(qel_profilecmm(in.image(), out.image(), profiles, intents, spaces, 1, 0.0, 0, 0), -1);
        EXPECT_EQ(TakeVipsError(), c.message);
    }
    QelVImage rgb = wrap(bytes, 1, 1, 3, vips::VImage::FMTUCHAR, VIPS_INTERPRETATION_RGB);
    EXPECT_EQ(qel_profilecmm(rgb.image(), out.image(), profiles, intents, spaces, 0, 0.0, 0, 0), -1);
    EXPECT_EQ(qel_profilecmm(rgb.image(), out.image(), profiles, intents, spaces, 8, 0.0, 0, 0), -1);
    try {
        toProfile(rgb, nullptr, 9); // no HSB output
        ADD_FAILURE() << "no exception";
    } catch (const vips::VError& e) {
        EXPECT_STREQ(e.what(), "qelProfileCMM result error: -1");
    }
}

TEST(ProfileCmm, ColoursTheFrameworkCannotConvertFailTheirRegionSayingSo)
{
    // Six channels named by no profile: the direct conversion from RGB has
    // no formula for them, and the write that pulls the pixels says why.
    std::vector<uint8_t> bytes(12, 7);
    char* profiles[] = {nullptr};
    int intents[] = {2};
    int spaces[] = {6};
    QelVImage rgb = wrap(bytes, 2, 2, 3, vips::VImage::FMTUCHAR, VIPS_INTERPRETATION_RGB);
    QelVImage out;
    ASSERT_EQ(qel_profilecmm(rgb.image(), out.image(), profiles, intents, spaces, 1, 0.0, 0, 0), 0)
        << TakeVipsError();
    TakeVipsError();
    VipsImage* memory = vips_image_new_memory();
    EXPECT_NE(vips_image_write(out.image(), memory), 0);
    g_object_unref(memory);
    EXPECT_NE(TakeVipsError().find("qel_profilecmm: the colour framework cannot convert these colours"),
              std::string::npos);
}

TEST(ProfileCmm, IntoTheProfileOfAReferenceImage)
{
    std::vector<uint8_t> pixels = rgbGrid({0, 77, 255});
    const int count = int(pixels.size() / 3);
    QelVImage rgb =
        wrap(pixels, count, 1, 3, vips::VImage::FMTUCHAR, VIPS_INTERPRETATION_RGB).qelAssignCMM("@sRGB", 0);
    std::vector<uint8_t> ink(4, 255);
    QelVImage reference = wrap(ink, 1, 1, 4, vips::VImage::FMTUCHAR, VIPS_INTERPRETATION_CMYK)
                              .qelAssignCMM("@EuroscaleCoated", 0);
    QelVImage converted = rgb.qelImageCMM(reference, 2, 0, 0);
    EXPECT_EQ(BytesOf(converted), BytesOf(toProfile(rgb, "@EuroscaleCoated", 4)));
    EXPECT_EQ(uint32_t(intTag(converted, "qel-icc-checksum")), imagetest::ProfileChecksum("@EuroscaleCoated"));

    // A reference without a profile: its space by formulas.
    std::vector<uint8_t> grey(1, 0);
    QelVImage plain = wrap(grey, 1, 1, 1, vips::VImage::FMTUCHAR, VIPS_INTERPRETATION_B_W);
    EXPECT_EQ(BytesOf(rgb.qelImageCMM(plain, 2, 0, 0)),
              (frameworkConversion<uint8_t, uint8_t>({}, pixels, 8, 3, 2, 1)));

    // A reference without a colour space fails, the input copied.
    QelVImage multiband = wrap(ink, 1, 1, 4, vips::VImage::FMTUCHAR, VIPS_INTERPRETATION_MULTIBAND);
    QelVImage out;
    EXPECT_EQ(qel_imagecmm(rgb.image(), out.image(), multiband.image(), 2, 0, 0), -1);
    EXPECT_EQ(BytesOf(out), pixels);
}

TEST(ProfileCmm, ProofingThroughAPrintingDevice)
{
    std::vector<uint8_t> pixels = rgbGrid({0, 128, 255});
    const int count = int(pixels.size() / 3);
    QelVImage rgb =
        wrap(pixels, count, 1, 3, vips::VImage::FMTUCHAR, VIPS_INTERPRETATION_RGB).qelAssignCMM("@sRGB", 0);
    QelVImage proofed = rgb.qelProofingCMM("@EuroscaleCoated", "@sRGB", 0, 1, 2, 0.0);
    qelCMM_Profile srgb = qelCMM_LoadProfileFromFile("@sRGB");
    qelCMM_Profile proof = qelCMM_LoadProfileFromFile("@EuroscaleCoated");
    qelCMM_Transform t = qelCMM_CreateProofingColorTrans(srgb, 0, proof, srgb, 1, 2, 0.0, nullptr);
    std::vector<uint8_t> expected(pixels.size());
    ASSERT_EQ(qelCMM_ConvertColors(t, pixels.data(), 8, expected.data(), 8, size_t(count), nullptr), 0);
    qelCMM_CloseTransform(&t, nullptr);
    qelCMM_CloseProfile(&proof);
    qelCMM_CloseProfile(&srgb);
    EXPECT_EQ(BytesOf(proofed), expected);
    EXPECT_EQ(uint32_t(intTag(proofed, "qel-icc-checksum")), imagetest::ProfileChecksum("@sRGB"));
    EXPECT_EQ(intTag(proofed, "qel-skip-icc"), -12345);

    QelVImage out;
    EXPECT_EQ(qel_proofingcmm(rgb.image(), out.image(), "/no/such/proof.icc", "@sRGB", 0, 0, 0.0, 0), -1);
    std::vector<float> xyz(3, 0.5f);
    QelVImage xyzImage = wrap(xyz, 1, 1, 3, vips::VImage::FMTFLOAT, VIPS_INTERPRETATION_XYZ);
    EXPECT_EQ(qel_proofingcmm(xyzImage.image(), out.image(), "@EuroscaleCoated", "@sRGB", 0, 0, 0.0, 0), -1);
}

TEST(ProfileCmm, AssigningTagsWithoutTouchingPixels)
{
    std::vector<uint8_t> pixels = {1, 2, 3, 4, 5, 6};
    QelVImage rgb = wrap(pixels, 2, 1, 3, vips::VImage::FMTUCHAR, VIPS_INTERPRETATION_RGB);
    QelVImage tagged = rgb.qelAssignCMM("@sRGB", 0);
    EXPECT_EQ(BytesOf(tagged), pixels);
    EXPECT_EQ(uint32_t(intTag(tagged, "qel-icc-checksum")), imagetest::ProfileChecksum("@sRGB"));
    qelCMM_Profile cached = qelCMM_GetProfileFromCache(imagetest::ProfileChecksum("@sRGB"));
    EXPECT_NE(cached, nullptr);
    qelCMM_CloseProfile(&cached);

    // From data.
    qelCMM_Profile cmyk = qelCMM_LoadProfileFromFile("@EuroscaleCoated");
    const void* data = nullptr;
    uint64_t size = 0;
    qelCMM_GetProfileInformation(cmyk, qelCMM_InfoDataAddress, &data, sizeof data);
    qelCMM_GetProfileInformation(cmyk, qelCMM_InfoDataSize, &size, sizeof size);
    QelVImage fromData = rgb.qelAssignCMM(static_cast<const char*>(data), (unsigned long)size);
    EXPECT_EQ(uint32_t(intTag(fromData, "qel-icc-checksum")), qelCMM_ChecksumProfile(cmyk));
    qelCMM_CloseProfile(&cmyk);

    // A profile that does not load leaves a plain copy with the input's tags.
    QelVImage kept = tagged.qelAssignCMM("/no/such/profile.icc", 0);
    EXPECT_EQ(uint32_t(intTag(kept, "qel-icc-checksum")), imagetest::ProfileChecksum("@sRGB"));
    EXPECT_THROW(rgb.qelAssignCMM("", 0), vips::VError);
}

// Regions on many threads share one transform and give what one call gives.
TEST(ProfileCmm, ManyRegionsAgreeWithOneConversion)
{
    const int width = 300, height = 200;
    std::vector<uint8_t> pixels(size_t(width) * height * 3);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 37 + i / 7);
    QelVImage rgb = wrap(pixels, width, height, 3, vips::VImage::FMTUCHAR, VIPS_INTERPRETATION_RGB)
                        .qelAssignCMM("@sRGB", 0);
    EXPECT_EQ(
        BytesOf(toProfile(rgb, "@EuroscaleCoated", 4)),
        inverted(frameworkConversion<uint8_t, uint8_t>({"@sRGB", "@EuroscaleCoated"}, pixels, 8, 3, 11, 4)));
}

// --- An independent colour engine ----------------------------------------------------

// Runs xicclu with a fixed argument list, the values on its standard input;
// the numbers it prints, or nothing when it fails.
std::vector<double> xicclu(const std::vector<std::string>& arguments, const std::string& input)
{
    const qeltest::ProgramRun run = qeltest::RunProgram(arguments, input);
    EXPECT_TRUE(run.ok()) << "xicclu: " << run.err;
    if (!run.ok())
        return {};
    std::vector<double> values;
    std::istringstream stream(run.out);
    for (double v; stream >> v;)
        values.push_back(v);
    return values;
}

TEST(ProfileCmm, RgbToCmykAgreesWithArgyllWithinThePrintingGamut)
{
    const std::string tool = qeltest::FindProgram("xicclu");
    QEL_REQUIRE_PEER(!tool.empty(), "ArgyllCMS's xicclu");
    // The built-in sRGB profile is ICC 4.4, which this ArgyllCMS does not
    // read: both engines take Ghostscript's RGB profile from its file.
    const std::string srgbPath = "/usr/share/color/icc/ghostscript/default_rgb.icc";
    QEL_REQUIRE_PEER(access(srgbPath.c_str(), R_OK) == 0, "Ghostscript's RGB profile");
    qeltest::TempDir dir;
    const std::string cmykPath = dir / "cmyk.icc";
    qelCMM_Profile cmyk = qelCMM_LoadProfileFromFile("@EuroscaleCoated");
    ASSERT_EQ(qelCMM_SaveProfileToFile(cmyk, qeltest::Utf8Marked(cmykPath).c_str()), 0);
    qelCMM_CloseProfile(&cmyk);

    std::vector<uint8_t> pixels = rgbGrid({0, 32, 64, 96, 128, 160, 192, 224, 255});
    const size_t count = pixels.size() / 3;
    char* profiles[] = {const_cast<char*>(cmykPath.c_str())};
    int intents[] = {2};
    int spaces[] = {4};
    QelVImage rgb = wrap(pixels, int(count), 1, 3, vips::VImage::FMTUCHAR, VIPS_INTERPRETATION_RGB)
                        .qelAssignCMM(srgbPath.c_str(), 0);
    const std::vector<uint8_t> ours = BytesOf(rgb.qelProfileCMM(profiles, intents, spaces, 1, 0, 0.0, 0));

    std::string rgbText;
    for (size_t i = 0; i < count; ++i)
        rgbText += std::to_string(pixels[3 * i]) + " " + std::to_string(pixels[3 * i + 1]) + " " +
                   std::to_string(pixels[3 * i + 2]) + "\n";
    const std::vector<double> lab = xicclu({tool, "-v0", "-s255", "-ff", "-ir", "-pl", srgbPath}, rgbText);
    ASSERT_EQ(lab.size(), count * 3);
    std::string labText;
    char line[128];
    for (size_t i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line, "%.6f %.6f %.6f\n", lab[3 * i], lab[3 * i + 1], lab[3 * i + 2]);
        labText += line;
    }
    const std::vector<double> ink = xicclu({tool, "-v0", "-s255", "-fb", "-ir", "-pl", cmykPath}, labText);
    ASSERT_EQ(ink.size(), count * 4);
    // A colour is within the printing gamut when its CMYK prints within 2
    // Delta E of the asked Lab. There the two engines differ by rounding:
    // 99 % of the samples within 1 unit of 255, none by more than 2 (a value
    // half-way between two steps can round either way in each engine).
    // Outside the gamut the inverse table is steep, as it folds the colour
    // onto the gamut's surface, and the two engines interpolate between its
    // nodes differently: there a sample is held to 6 units (the worst on
    // this grid is 5, and rounding may add one).
    std::string inkText;
    for (size_t i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line, "%.6f %.6f %.6f %.6f\n", ink[4 * i], ink[4 * i + 1], ink[4 * i + 2],
                      ink[4 * i + 3]);
        inkText += line;
    }
    const std::vector<double> printed =
        xicclu({tool, "-v0", "-s255", "-ff", "-ir", "-pl", cmykPath}, inkText);
    ASSERT_EQ(printed.size(), count * 3);
    size_t inGamut = 0, inGamutSamples = 0, inGamutWithinOne = 0;
    int worstInGamut = 0, worstOutside = 0;
    for (size_t p = 0; p < count; ++p) {
        const double dE = std::sqrt(std::pow(printed[3 * p] - lab[3 * p], 2) +
                                    std::pow(printed[3 * p + 1] - lab[3 * p + 1], 2) +
                                    std::pow(printed[3 * p + 2] - lab[3 * p + 2], 2));
        const bool within = dE <= 2.0;
        inGamut += within ? 1 : 0;
        for (size_t b = 0; b < 4; ++b) {
            const size_t i = 4 * p + b;
            // Ours are stored inverted; Argyll's are ink.
            const int difference = std::abs((255 - ours[i]) - int(std::lround(ink[i])));
            if (within) {
                ++inGamutSamples;
                inGamutWithinOne += difference <= 1 ? 1 : 0;
                worstInGamut = std::max(worstInGamut, difference);
            } else {
                worstOutside = std::max(worstOutside, difference);
            }
        }
    }
    std::printf("xicclu: %zu of %zu colours in gamut; %zu of %zu of their samples within 1 unit, worst %d; "
                "worst outside the gamut %d\n",
                inGamut, count, inGamutWithinOne, inGamutSamples, worstInGamut, worstOutside);
    EXPECT_GE(inGamut, size_t(100));
    EXPECT_GE(double(inGamutWithinOne), 0.99 * double(inGamutSamples));
    EXPECT_LE(worstInGamut, 2);
    EXPECT_LE(worstOutside, 6);
}

} // namespace
