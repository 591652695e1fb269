/*
 * Runs colorations over a three-pixel, one-band image and checks the pixels, format and metadata
 * that come out. Most tests go through qel_coloration, which takes the coloration as text; the
 * others prepare a filter themselves and hand it to qel_colorationex. In that second form the
 * filter, coloration and any ink scheme are created first, used while the output image is read,
 * and deleted afterwards. Ink schemes loaded from a folder and the libvips error text are shared
 * by the whole process, so tests that touch them tidy up at their end.
 */
#include "ImageTestSupport.h"
#include "QelCmmConversion.h"
#include "QelOperations.h"
#include "TempDir.h"

#include "Utf8Path.h"
#include "qelColor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using imagetest::BytesOf;
using imagetest::ImageOf;
using imagetest::SamplesOf;

// One item on channel 0 whose full ink is pure red, in the profile's space.
std::string redColorations(const char* profile = "<ProfileInfo Alias=\"@sRGB\" Space=\"RGB\"/>",
                           const char* extra = "")
{
    // The gradient runs from red at index 0 to white at 255, so sample 0 is full ink and 255 is
    // paper. `profile` and `extra` go in ahead of the item, which lets a test change the output
    // space or name an ink scheme.
    return std::string("<Colorations><Coloration Name=\"Red\">") + profile + extra +
           "<ColorationItem ChannelNo=\"0\" Method=\"Multiply\"><Gradient Space=\"RGB\" MaxIndex=\"255\">"
           "255,0,0@0.00;255,255,255@255.00</Gradient></ColorationItem></Coloration></Colorations>";
}

// The inks are deliberately not listed in the order of their positions: K comes first with
// position 3, and S has no position at all. This shows whether results follow the scheme's order.
const char* kFirstGenerationScheme =
    "<PrintScheme Name=\"Press\"><InkSet><Ink ID=\"4\" ShortName=\"K\" ChromundPosition=\"3\"/>"
    "<Ink ID=\"1\" ShortName=\"C\" ChromundPosition=\"0\"/><Ink ID=\"2\" ShortName=\"M\" "
    "ChromundPosition=\"1\"/><Ink ID=\"3\" ShortName=\"Y\" ChromundPosition=\"2\"/>"
    "<Ink ID=\"9\" ShortName=\"S\"/></InkSet>"
    "<Chromund Version=\"1\" BaseConfig=\"HUE_PARAM_CMYK\" ExtraParams=\"\"/></PrintScheme>";

// Ink (0), half ink and paper on one band.
QelVImage separated8()
{
    return ImageOf<uint8_t>({0, 128, 255}, 3, 1, 1, vips::VImage::FMTUCHAR);
}

// `text` may be the document itself or the path of a file. The output is returned on failure too,
// so callers must check `result` before they look at pixels.
QelVImage colorationOf(QelVImage in, const std::string& text, int flags, int bits, int* result)
{
    VipsImage* out = vips_image_new();
    *result = qel_coloration(in.image(), out, text.c_str(), 0, flags, bits, 0);
    return QelVImage(out);
}

int checksumOf(QelVImage image)
{
    // The field is looked for before it is read, because reading an absent one would leave a
    // message in the libvips error buffer. A missing and an unreadable checksum both give 0.
    int checksum = 0;
    if (vips_image_get_typeof(image.image(), qelvips::kIccChecksumKey) == 0 ||
        vips_image_get_int(image.image(), qelvips::kIccChecksumKey, &checksum))
        return 0;
    return checksum;
}

TEST(Coloration, ASeparatedImageComesOutInTheColorationsSpace)
{
    int result = -1;
    QelVImage rgb = colorationOf(separated8(), redColorations(), 0, 8, &result);
    ASSERT_EQ(result, 0) << imagetest::TakeVipsError();
    EXPECT_EQ(rgb.image()->Bands, 3);
    EXPECT_EQ(rgb.image()->Type, VIPS_INTERPRETATION_RGB);
    const std::vector<uint8_t> pixels = BytesOf(rgb);
    ASSERT_EQ(pixels.size(), 9u);
    // Only the ends are exact: the first pixel is pure red and the last is paper. The half ink
    // between them depends on interpolation and is left unchecked.
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 3), (std::vector<uint8_t>{255, 0, 0}));
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin() + 6, pixels.end()), (std::vector<uint8_t>{255, 255, 255}));
    // libvips stores the checksum as a signed int. The cast back to uint32_t makes values with the
    // top bit set compare correctly.
    EXPECT_EQ(uint32_t(checksumOf(rgb)), imagetest::ProfileChecksum("@sRGB"));

    QelVImage wide = colorationOf(separated8(), redColorations(), 0, 16, &result);
    ASSERT_EQ(result, 0) << imagetest::TakeVipsError();
    EXPECT_EQ(wide.image()->BandFmt, VIPS_FORMAT_USHORT);
    const std::vector<uint16_t> samples = SamplesOf<uint16_t>(wide);
    ASSERT_EQ(samples.size(), 9u);
    // At 16 bits the full range is used, so 255 becomes 65535. Index 0 is the red of the first
    // pixel, 1 its green, and 8 the blue of the paper pixel.
    EXPECT_EQ(samples[0], 65535);
    EXPECT_EQ(samples[1], 0);
    EXPECT_EQ(samples[8], 65535);
}

TEST(Coloration, CmykIsStoredInvertedAndLabAsLabS)
{
    const std::string cmyk = redColorations("<ProfileInfo Alias=\"@EuroscaleCoated\" Space=\"CMYK\"/>");
    for (int bits : {8, 16}) {
        SCOPED_TRACE(bits);
        int result = -1;
        QelVImage out = colorationOf(separated8(), cmyk, 0, bits, &result);
        ASSERT_EQ(result, 0) << imagetest::TakeVipsError();
        EXPECT_EQ(out.image()->Type, VIPS_INTERPRETATION_CMYK);
        ASSERT_EQ(out.image()->Bands, 4);

        // The filter itself, run on the same samples, writes the complement.
        void* colorations = qelColor_LoadColorationsFromStream(cmyk.data(), cmyk.size(), 0, nullptr, nullptr, 0);
        void* coloration = qelColor_GetColoration(colorations, 0);
        void* filter = qelColor_CreateFilter();
        ASSERT_EQ(qelColor_PrepareFilter(filter, coloration, nullptr, 4, uint32_t(bits), 0, 0xFFFFFFFFu), 0);
        std::vector<uint8_t> in = {0, 128, 255};
        // Three pixels of four planes need 12 bytes at 8 bits and 24 at 16 bits.
        std::vector<uint8_t> direct(3 * 4 * size_t(bits / 8));
        // The rectangles only point at `in` and `direct`, so both vectors must stay alive and
        // unresized until the filter has run.
        qelColor_IMAGERECT source{}, destination{};
        source.version = 2;
        source.width = destination.width = 3;
        source.height = destination.height = 1;
        source.depth = 8;
        source.planes = 1;
        source.colBytes = source.planeBytes = 1;
        source.rowBytes = 3;
        source.data = in.data();
        destination.version = 1;
        destination.depth = uint16_t(bits);
        destination.planes = 4;
        // The strides build on each other: at 16 bits a plane step is 2 bytes, a pixel 8 and a row
        // 24, which matches the size of `direct`.
        destination.planeBytes = uint32_t(bits / 8);
        destination.colBytes = 4 * destination.planeBytes;
        destination.rowBytes = 3 * destination.colBytes;
        destination.data = direct.data();
        ASSERT_EQ(qelColor_DoFilter(filter, &source, &destination), 0);
        const std::vector<uint8_t> stored = BytesOf(out);
        ASSERT_EQ(stored.size(), direct.size());
        // Inverting byte by byte is right for both depths, since the complement of a 16-bit sample
        // is the complement of its two bytes: 0x1234 becomes 0xEDCB.
        for (size_t i = 0; i < stored.size(); ++i)
            EXPECT_EQ(stored[i], uint8_t(~direct[i])) << i;
        qelColor_DeleteFilter(&filter);
        qelColor_DeleteColoration(&coloration);
        qelColor_DeleteColorations(&colorations);
    }

    const std::string lab = redColorations("<ProfileInfo Alias=\"@CIELAB\" Space=\"Lab\"/>");
    int result = -1;
    QelVImage labs = colorationOf(separated8(), lab, 0, 16, &result);
    ASSERT_EQ(result, 0) << imagetest::TakeVipsError();
    EXPECT_EQ(labs.image()->Type, VIPS_INTERPRETATION_LABS);
    EXPECT_EQ(labs.image()->BandFmt, VIPS_FORMAT_SHORT);
    const std::vector<int16_t> samples = SamplesOf<int16_t>(labs);
    ASSERT_EQ(samples.size(), 9u);
    // In LabS, L 100 is 32767, about 328 per unit, and a and b take 256 per unit. The tolerances
    // of 400 and 300 are thus both about 1.2 units, and 2000 is an a of nearly 8.
    EXPECT_NEAR(samples[6], 32767, 400); // paper: L 100
    EXPECT_NEAR(samples[7], 0, 300);
    EXPECT_GT(samples[1], 2000); // red: a well above 0
    // At 8 bits Lab comes out in four bands, not in the three of the 16-bit result above.
    QelVImage lab8 = colorationOf(separated8(), lab, 0, 8, &result);
    ASSERT_EQ(result, 0) << imagetest::TakeVipsError();
    EXPECT_EQ(lab8.image()->Bands, 4);
}

TEST(Coloration, TheProfileChecksumFollowsTheColoration)
{
    QelVImage in = separated8();
    vips_image_set_int(in.image(), qelvips::kIccChecksumKey, int(imagetest::ProfileChecksum("@sRGB")));
    int result = -1;
    // The coloration's profile replaces the input's.
    const std::string coated = redColorations("<ProfileInfo Alias=\"@EuroscaleCoated\" Space=\"CMYK\"/>");
    // The input carries the sRGB checksum while the coloration names a CMYK profile, so a checksum
    // merely copied from the input would fail here.
    QelVImage replaced = colorationOf(in, coated, 0, 8, &result);
    ASSERT_EQ(result, 0) << imagetest::TakeVipsError();
    EXPECT_EQ(uint32_t(checksumOf(replaced)), imagetest::ProfileChecksum("@EuroscaleCoated"));

    // Without an output profile the input's checksum is removed.
    const std::string text = redColorations();
    void* colorations = qelColor_LoadColorationsFromStream(text.data(), text.size(), 0, nullptr, nullptr, 0);
    void* coloration = qelColor_GetColoration(colorations, 0);
    void* filter = qelColor_CreateFilter();
    ASSERT_EQ(qelColor_PrepareFilter(filter, coloration, nullptr, 1, 8, 0, 0xFFFFFFFFu), 0);
    {
        // libvips computes pixels on demand, so the output is read and dropped inside these
        // braces, while the filter and coloration still exist.
        VipsImage* out = vips_image_new();
        ASSERT_EQ(qel_colorationex(in.image(), out, filter, coloration, nullptr, nullptr, 0, 1, 8, 0), 0);
        QelVImage without(out);
        // The type of a field that is absent is 0, which tells a removed checksum from one that
        // was set to zero.
        EXPECT_EQ(vips_image_get_typeof(without.image(), qelvips::kIccChecksumKey), GType(0));
        EXPECT_EQ(BytesOf(without).size(), 9u);
    }
    qelColor_DeleteFilter(&filter);
    qelColor_DeleteColoration(&coloration);
    qelColor_DeleteColorations(&colorations);

    // A checksum whose profile is nowhere cannot be read.
    QelVImage unknown = separated8();
    vips_image_set_int(unknown.image(), qelvips::kIccChecksumKey, 0x5EED);
    // The call fails even though the coloration brings its own profile: the input's checksum is
    // resolved before it could be replaced.
    colorationOf(unknown, redColorations(), 0, 8, &result);
    EXPECT_EQ(result, -1);
    EXPECT_NE(imagetest::TakeVipsError().find("unable to read profile checksum"), std::string::npos);
}

TEST(Coloration, RefusedArguments)
{
    // Starting from 0 makes sure that the -1 checked below comes from the call.
    int result = 0;
    colorationOf(separated8(), redColorations(), 0, 12, &result);
    EXPECT_EQ(result, -1);
    colorationOf(separated8(), "<NotColorations/>", 0, 8, &result);
    EXPECT_EQ(result, -1);
    colorationOf(separated8(), "/no/such/file.xcm", 0, 8, &result);
    EXPECT_EQ(result, -1);
    // An ink setting whose scheme is not loaded; with bit 0 its own space.
    const std::string named = redColorations("<ProfileInfo Alias=\"@sRGB\" Space=\"RGB\"/>",
                                             "<InkSettings Name=\"Nowhere\" Enable=\"Y\"/>");
    colorationOf(separated8(), named, 0, 8, &result);
    EXPECT_EQ(result, -1);
    QelVImage own = colorationOf(separated8(), named, 1, 8, &result);
    EXPECT_EQ(result, 0) << imagetest::TakeVipsError();
    EXPECT_EQ(own.image()->Bands, 3);
    // Takes what the refused calls left in the error buffer, which would otherwise show up in the
    // messages of a later test.
    imagetest::TakeVipsError();
}

TEST(Coloration, InkSchemesGiveTheirChannels)
{
    qeltest::TempDir dir;
    dir.write("schemes/press.xml", kFirstGenerationScheme);
    // The coloration refers to the scheme only by its name, "Press", so the folder must be loaded
    // before the first call that uses it.
    ASSERT_EQ(qelColor_LoadInkSchemeFolder(qeltest::Utf8Marked(dir / "schemes").c_str(), 0), 0);
    const std::string named = redColorations("<ProfileInfo Alias=\"@sRGB\" Space=\"RGB\"/>",
                                             "<InkSettings Name=\"Press\" Enable=\"Y\"/>");
    int result = -1;
    QelVImage inks = colorationOf(separated8(), named, 0, 16, &result);
    ASSERT_EQ(result, 0) << imagetest::TakeVipsError();
    // One band per ink of the scheme: five inks over three pixels make the 15 samples counted
    // below, whatever the space of the coloration's profile.
    EXPECT_EQ(inks.image()->Bands, 5);
    EXPECT_EQ(inks.image()->Type, VIPS_INTERPRETATION_MULTIBAND);
    EXPECT_EQ(SamplesOf<uint16_t>(inks).size(), 15u);

    // The prepared form: the same filter gives the same pixels, with the
    // inks' engine positions attached.
    void* scheme = qelColor_LoadInkSchemeFromStream(kFirstGenerationScheme, strlen(kFirstGenerationScheme), 0);
    void* colorations = qelColor_LoadColorationsFromStream(named.data(), named.size(), 0, nullptr, nullptr, 0);
    void* coloration = qelColor_GetColoration(colorations, 0);
    void* filter = qelColor_CreateFilter();
    // The last numbers must agree with those given to qel_colorationex below, which gets the same
    // 9 and 16.
    ASSERT_EQ(qelColor_PrepareFilter(filter, coloration, scheme, 9, 16, 0, 0xFFFFFFFFu), 0);
    {
        VipsImage* out = vips_image_new();
        ASSERT_EQ(qel_colorationex(separated8().image(), out, filter, coloration, scheme, nullptr, 0, 9, 16, 0), 0)
            << imagetest::TakeVipsError();
        QelVImage ex(out);
        EXPECT_EQ(BytesOf(ex), BytesOf(inks));
        const void* blob = nullptr;
        size_t size = 0;
        ASSERT_EQ(vips_image_get_blob(ex.image(), "photoshop-chromund-position", &blob, &size), 0);
        // The blob belongs to the image and is plain bytes, so it is copied into 16-bit values,
        // two bytes for each ink.
        std::vector<uint16_t> positions(size / 2);
        std::memcpy(positions.data(), blob, size);
        // The positions follow the scheme's ink order K, C, M, Y, S. The first four are the ones
        // it states; S states none and gets 4, the next one free.
        EXPECT_EQ(positions, (std::vector<uint16_t>{3, 0, 1, 2, 4}));

        // A filter prepared with a scheme is refused when the scheme is not passed along. This
        // output is never wrapped in a QelVImage, so it has to be released by hand.
        VipsImage* none = vips_image_new();
        EXPECT_EQ(qel_colorationex(separated8().image(), none, filter, coloration, nullptr, nullptr, 0, 9, 16, 0),
                  -1);
        g_object_unref(none);
    }
    qelColor_DeleteFilter(&filter);
    qelColor_DeleteColoration(&coloration);
    qelColor_DeleteColorations(&colorations);
    qelColor_DeleteInkScheme(&scheme);
    qelColor_LoadInkSchemeFolder(qeltest::Utf8Marked(dir / "empty").c_str(), 0);
    imagetest::TakeVipsError();
}

TEST(Coloration, ThePreparedFormTakesTheCallersProfile)
{
    const std::string text = redColorations();
    void* colorations = qelColor_LoadColorationsFromStream(text.data(), text.size(), 0, nullptr, nullptr, 0);
    void* coloration = qelColor_GetColoration(colorations, 0);
    void* filter = qelColor_CreateFilter();
    ASSERT_EQ(qelColor_PrepareFilter(filter, coloration, nullptr, 1, 16, 0, 0xFFFFFFFFu), 0);
    qelCMM_Profile srgb = qelCMM_LoadProfileFromFile("@sRGB");
    const void* data = nullptr;
    uint64_t size = 0;
    // The address handed out is that of the open profile's data, so the profile is closed only
    // after the image has been read and dropped.
    qelCMM_GetProfileInformation(srgb, qelCMM_InfoDataAddress, &data, sizeof data);
    qelCMM_GetProfileInformation(srgb, qelCMM_InfoDataSize, &size, sizeof size);
    {
        VipsImage* out = vips_image_new();
        ASSERT_EQ(qel_colorationex(separated8().image(), out, filter, coloration, nullptr, const_cast<void*>(data),
                                   int(size), 1, 16, 0),
                  0)
            << imagetest::TakeVipsError();
        QelVImage ex(out);
        EXPECT_EQ(ex.image()->Type, VIPS_INTERPRETATION_RGB16);
        // Here the checksum comes from the profile bytes passed in. The same kind of call with a
        // null profile leaves the output without one.
        EXPECT_EQ(uint32_t(checksumOf(ex)), imagetest::ProfileChecksum("@sRGB"));
        const std::vector<uint16_t> samples = SamplesOf<uint16_t>(ex);
        ASSERT_EQ(samples.size(), 9u);
        EXPECT_EQ(samples[0], 65535);
        EXPECT_EQ(samples[2], 0);
    }
    qelCMM_CloseProfile(&srgb);
    qelColor_DeleteFilter(&filter);
    qelColor_DeleteColoration(&coloration);
    qelColor_DeleteColorations(&colorations);
}

} // namespace
