// The JPEG classes and option-string functions, and JPEG files written by
// ImageMagick (see fixtures/README.md).

#include "ImageTestSupport.h"
#include "LibjpegCmyk.h"
#include "QelJpeg.h"
#include "QelJpegFormat.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using namespace imagetest;
using Bytes = std::vector<uint8_t>;

const std::string kFixtures = QEL_IMAGE_FIXTURES;

VipsImage* Flat(const std::vector<uint8_t>& pixel, int width, int height, VipsInterpretation type)
{
    const Bytes samples = Repeat(pixel, size_t(width) * height);
    VipsImage* image = vips_image_new_from_memory_copy(samples.data(), samples.size(), width, height,
                                                       int(pixel.size()), VIPS_FORMAT_UCHAR);
    image->Type = type;
    return image;
}

Bytes FirstPixel(VipsImage* image)
{
    size_t size = 0;
    void* mem = vips_image_write_to_memory(image, &size);
    Bytes out(static_cast<uint8_t*>(mem), static_cast<uint8_t*>(mem) + image->Bands);
    g_free(mem);
    return out;
}

TEST(JpegFormat, ImageMagickFilesLoadWithTheirPixelsProfileAndResolution)
{
    ASSERT_STREQ(vips_foreign_find_load((kFixtures + "/im-rgb.jpg").c_str()), "VipsForeignLoadQelJpegFile");
    VipsImage* rgb = vips_image_new_from_file((kFixtures + "/im-rgb.jpg").c_str(), nullptr);
    ASSERT_NE(rgb, nullptr) << TakeVipsError();
    EXPECT_NEAR(rgb->Xres * 25.4, 300, 1e-6);
    const Bytes p = FirstPixel(rgb);
    EXPECT_NEAR(p[0], 200, 3);
    EXPECT_NEAR(p[1], 100, 3);
    EXPECT_NEAR(p[2], 50, 3);
    int checksum = 0;
    ASSERT_EQ(vips_image_get_int(rgb, "qel-icc-checksum", &checksum), 0);
    // The embedded RGB profile is held by the colour-management framework.
    qelCMM_Profile cached = qelCMM_GetProfileFromCache(uint32_t(checksum));
    ASSERT_NE(cached, nullptr);
    int32_t space = -1;
    qelCMM_GetProfileInformation(cached, qelCMM_InfoSpace, &space, sizeof space);
    EXPECT_EQ(space, 0);
    qelCMM_CloseProfile(&cached);
    g_object_unref(rgb);

    // ImageMagick's CMYK and the system's own agree; engine images hold ink
    // with 255 for none, as the TIFF reader gives ImageMagick's CMYK TIFF.
    VipsImage* theirs = vips_image_new_from_file((kFixtures + "/im-cmyk.jpg").c_str(), nullptr);
    ASSERT_NE(theirs, nullptr) << TakeVipsError();
    EXPECT_EQ(theirs->Type, VIPS_INTERPRETATION_CMYK);
    const Bytes a = FirstPixel(theirs);
    g_object_unref(theirs);
    const std::vector<uint8_t> expected = {229, 204, 178, 153}; // 10 %, 20 %, 30 %, 40 % of ink
    qeltest::TempDir dir;
    VipsImage* ours = Flat(expected, 16, 8, VIPS_INTERPRETATION_CMYK);
    const std::string path = dir / "ours.jpg";
    ASSERT_EQ(qel_vips2jpeg(ours, (path + ":100").c_str()), 0) << TakeVipsError();
    g_object_unref(ours);
    VipsImage* back = vips_image_new();
    ASSERT_EQ(qel_jpeg2vips(path.c_str(), back), 0) << TakeVipsError();
    const Bytes b = FirstPixel(back);
    g_object_unref(back);
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(a[size_t(i)], expected[size_t(i)], 2) << "ImageMagick's, band " << i;
        EXPECT_NEAR(b[size_t(i)], expected[size_t(i)], 2) << "the system's, band " << i;
    }
}

// A CMYK JPEG that libjpeg alone writes as every other program does (the
// Adobe marker, samples 255 minus the ink) reads as the ink it holds, by
// file and from memory; what the system writes, by file and to memory,
// libjpeg reads back as the same ink under the Adobe marker.
TEST(JpegFormat, CmykAgreesWithLibjpegBothWays)
{
    constexpr int kWidth = 16, kHeight = 8;
    // Full cyan on the left half, full black on the right.
    std::vector<uint8_t> ink;
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++) {
            const std::vector<uint8_t> pixel =
                x < kWidth / 2 ? std::vector<uint8_t>{255, 0, 0, 0} : std::vector<uint8_t>{0, 0, 0, 255};
            ink.insert(ink.end(), pixel.begin(), pixel.end());
        }
    qeltest::TempDir dir;
    const std::string theirs = dir / "libjpeg.jpg";
    ASSERT_EQ(qeltest::WriteCmykJpeg(theirs, kWidth, kHeight, ink), "");

    // Engine images hold 255 minus the ink.
    const auto expectInk = [&](VipsImage* image, const char* what) {
        ASSERT_EQ(image->Bands, 4) << what;
        EXPECT_EQ(image->Type, VIPS_INTERPRETATION_CMYK) << what;
        for (int x : {2, kWidth - 3}) {
            double* values = nullptr;
            int n = 0;
            ASSERT_EQ(vips_getpoint(image, &values, &n, x, 2, nullptr), 0) << TakeVipsError();
            for (int b = 0; b < 4; b++)
                EXPECT_NEAR(values[b], 255 - ink[size_t(2 * kWidth + x) * 4 + size_t(b)], 2)
                    << what << ", x " << x << ", band " << b;
            g_free(values);
        }
    };
    VipsImage* file = vips_image_new();
    ASSERT_EQ(qel_jpeg2vips(theirs.c_str(), file), 0) << TakeVipsError();
    expectInk(file, "by file");
    std::ifstream in(theirs, std::ios::binary);
    Bytes bytes{std::istreambuf_iterator<char>(in), {}};
    VipsImage* memory = vips_image_new();
    ASSERT_EQ(qel_bufjpeg2vips(bytes.data(), bytes.size(), memory), 0) << TakeVipsError();
    expectInk(memory, "from memory");
    g_object_unref(memory);

    const auto expectRead = [&](const std::string& path, const char* what) {
        const qeltest::TCmykJpeg back = qeltest::ReadCmykJpeg(path);
        ASSERT_EQ(back.error, "") << what;
        EXPECT_TRUE(back.adobeMarker) << what;
        ASSERT_EQ(back.ink.size(), ink.size()) << what;
        for (size_t i = 0; i < ink.size(); i++)
            ASSERT_NEAR(back.ink[i], ink[i], 2) << what << ", sample " << i;
    };
    const std::string ours = dir / "ours.jpg";
    ASSERT_EQ(qel_vips2jpeg(file, (ours + ":100").c_str()), 0) << TakeVipsError();
    expectRead(ours, "written to a file");
    char* buffer = nullptr;
    int length = 0;
    ASSERT_EQ(qel_vips2bufjpeg(file, nullptr, 100, &buffer, &length), 0) << TakeVipsError();
    const std::string fromMemory = dir / "memory.jpg";
    std::ofstream(fromMemory, std::ios::binary).write(buffer, length);
    g_free(buffer);
    expectRead(fromMemory, "written to memory");
    g_object_unref(file);
}

TEST(JpegFormat, OptionStringsAndClasses)
{
    qeltest::TempDir dir;
    const std::string path = dir / "a.jpg";
    VipsImage* image = Flat({40, 80, 120}, 64, 32, VIPS_INTERPRETATION_sRGB);
    ASSERT_EQ(qel_vips2jpeg(image, (path + ":90,none").c_str()), 0) << TakeVipsError();
    EXPECT_EQ(qel_vips2jpeg(image, (path + ":90,x,y").c_str()), -1);
    EXPECT_NE(TakeVipsError().find("qel_vips2jpeg: unknown extra options \"y\""), std::string::npos);

    VipsImage* out = vips_image_new();
    EXPECT_EQ(qel_jpeg2vips((path + ":3").c_str(), out), -1);
    EXPECT_NE(TakeVipsError().find("qel_jpeg2vips: bad shrink factor 3"), std::string::npos);
    ASSERT_EQ(qel_jpeg2vips((path + ":8,fail").c_str(), out), 0) << TakeVipsError();
    EXPECT_EQ(out->Xsize, 8);
    EXPECT_EQ(out->Ysize, 4);
    g_object_unref(out);

    // The class takes 16 as a value but its build refuses it.
    VipsImage* shrunk = nullptr;
    EXPECT_NE(vips_call("qeljpegload", path.c_str(), &shrunk, "shrink", 16, nullptr), 0);
    EXPECT_NE(TakeVipsError().find("VipsFormatLoadJpeg: bad shrink factor 16"), std::string::npos);

    // Buffers through the classes the formats do not register.
    vips_foreign_save_qeljpeg_buffer_get_type();
    vips_foreign_load_qeljpeg_buffer_get_type();
    VipsBlob* blob = nullptr;
    ASSERT_EQ(vips_call("qeljpegsave_buffer", image, &blob, "Q", 100, nullptr), 0) << TakeVipsError();
    size_t length = 0;
    const void* data = vips_blob_get(blob, &length);
    VipsImage* fromBuffer = nullptr;
    ASSERT_EQ(vips_call("qeljpegload_buffer", blob, &fromBuffer, nullptr), 0) << TakeVipsError();
    EXPECT_GT(length, 0u);
    EXPECT_EQ(static_cast<const uint8_t*>(data)[0], 0xFF);
    EXPECT_EQ(fromBuffer->Xsize, 64);
    EXPECT_NEAR(FirstPixel(fromBuffer)[2], 120, 3);
    g_object_unref(fromBuffer);
    vips_area_unref(VIPS_AREA(blob));

    // The older format class finds files by content, options cut off.
    VipsFormatClass* format = vips_format_for_file((path + ":2").c_str());
    ASSERT_NE(format, nullptr) << TakeVipsError();
    EXPECT_STREQ(VIPS_OBJECT_CLASS(format)->nickname, "jpeg");
    // Other inputs reach the writer converted to 8 bits.
    VipsImage* wide = nullptr;
    ASSERT_EQ(vips_cast(image, &wide, VIPS_FORMAT_USHORT, nullptr), 0);
    EXPECT_EQ(vips_call("qeljpegsave", wide, (dir / "b.jpg").c_str(), nullptr), 0) << TakeVipsError();
    g_object_unref(wide);
    g_object_unref(image);
}

} // namespace
