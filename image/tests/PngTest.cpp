// The PNG reader, writer and classes: colour types, transparency and the
// channel map, 16-bit samples, pHYs, the profile, and ImageMagick's files
// (see fixtures/README.md).

#include "ImageTestSupport.h"
#include "QelPng.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <png.h>

#include <fstream>
#include <iterator>

namespace {

using namespace imagetest;
using Bytes = std::vector<uint8_t>;

// Root of the stored test images. The tests append names with a leading slash, so the value is
// used without assuming that it ends in one.
const std::string kFixtures = QEL_IMAGE_FIXTURES;

// Reads one 64-bit number from the channel map blob on the image. The map is 22 numbers of 8
// bytes, hence the 176 bytes demanded below. A missing blob and one of another length both give
// -1, which none of the expected values here uses. The index is not checked, so callers must keep
// it within 0 to 21.
int64_t MapField(VipsImage* image, int index)
{
    const void* data = nullptr;
    size_t length = 0;
    if (vips_image_get_blob(image, "photoshop-channel-map", &data, &length) || length != 176)
        return -1;
    int64_t fields[22];
    // Copied out instead of cast, because the blob pointer carries no promise of alignment for
    // int64_t.
    std::memcpy(fields, data, sizeof fields);
    return fields[index];
}

// A PNG written by libpng directly.
std::string WritePng(const std::string& path, int width, int height, int depth, int type, const Bytes& rows,
                     bool trns)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), depth, type, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[2] = {{255, 0, 0}, {0, 0, 255}};
    // One alpha for a palette of two: entry 0 becomes half transparent, and entry 1, having no
    // alpha of its own, stays opaque.
    png_byte alpha[1] = {128};
    png_color_16 grey{};
    grey.gray = 0;
    if (type == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(png, info, palette, 2);
    // Both forms of transparency are handed over, and libpng writes the one that fits the colour
    // type: the alpha list for a palette, the grey key of 0 for a greyscale image. This has to
    // come before png_write_info, which writes the chunks that precede the pixels.
    if (trns)
        png_set_tRNS(png, info, alpha, 1, &grey);
    png_set_pHYs(png, info, 11811, 11811, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    // Bytes per row come from the data, not from width and depth, so rows must hold height equal,
    // already packed rows. The one-bit case has 2 bytes for 2 rows, so a stride of 1.
    const size_t stride = rows.size() / size_t(height);
    for (int y = 0; y < height; y++)
        png_write_row(png, rows.data() + size_t(y) * stride);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return path;
}

TEST(Png, ColourTypesTransparencyAndChannelMaps)
{
    qeltest::TempDir dir;
    struct Case {
        const char* name;
        int depth, type;
        Bytes rows; // 4 x 2
        bool trns;
        int bands;
        VipsInterpretation interpretation;
        // Expected map fields 1 and 2. The mask is 1 for the grey cases and 7, three low bits set,
        // for the palette expanded to RGB; transparent is 1 where a tRNS chunk was written.
        int64_t mask, transparent;
        // Expected bytes of the top left pixel, one per band. For onebit, 0xA0 is 1010 0000, so
        // the first pixel is a set bit and loads as 255. For palette, index 0 is red with alpha
        // 128. For greytrns, the value 0 equals the grey key, so its alpha is 0.
        Bytes first;
    } cases[] = {
        {"onebit", 1, PNG_COLOR_TYPE_GRAY, {0xA0, 0x50}, false, 1, VIPS_INTERPRETATION_B_W, 1, 0, {255}},
        {"palette", 8, PNG_COLOR_TYPE_PALETTE, {0, 1, 0, 1, 1, 0, 1, 0}, true, 4, VIPS_INTERPRETATION_sRGB, 7, 1,
         {255, 0, 0, 128}},
        {"greytrns", 8, PNG_COLOR_TYPE_GRAY, {0, 9, 9, 9, 9, 9, 9, 9}, true, 2, VIPS_INTERPRETATION_B_W, 1, 1,
         {0, 0}},
    };
    for (const Case& c : cases) {
        const std::string path = WritePng(dir / (std::string(c.name) + ".png"), 4, 2, c.depth, c.type, c.rows, c.trns);
        EXPECT_TRUE(qelvips__png_ispng(path.c_str()));
        EXPECT_EQ(qelvips__png_isinterlaced(path.c_str()), 0);
        VipsImage* image = vips_image_new_from_file(path.c_str(), nullptr);
        ASSERT_NE(image, nullptr) << TakeVipsError();
        EXPECT_EQ(image->Bands, c.bands) << c.name;
        EXPECT_EQ(image->BandFmt, VIPS_FORMAT_UCHAR) << c.name;
        EXPECT_EQ(image->Type, c.interpretation) << c.name;
        EXPECT_EQ(MapField(image, 1), c.mask) << c.name;
        EXPECT_EQ(MapField(image, 2), c.transparent) << c.name;
        // libvips holds resolution in pixels per millimetre, so the 11811 per metre in the file
        // reads as 11.811.
        EXPECT_NEAR(image->Xres, 11.811, 1e-9);
        const Bytes pixels = PixelsOf(image);
        EXPECT_EQ(Bytes(pixels.begin(), pixels.begin() + long(c.first.size())), c.first) << c.name;
        g_object_unref(image);
    }
}

TEST(Png, SixteenBitsResolutionAndProfileRoundTrip)
{
    qeltest::TempDir dir;
    // 258 is 0x0102, whose two bytes differ, so a swapped byte order shows up; 65535 and 40000
    // would be damaged by any reduction to 8 bits or to a signed type.
    const std::vector<uint16_t> samples = {1, 258, 65535, 40000, 2, 3};
    VipsImage* image =
        vips_image_new_from_memory_copy(samples.data(), samples.size() * 2, 2, 1, 3, VIPS_FORMAT_USHORT);
    image->Type = VIPS_INTERPRETATION_RGB16;
    image->Xres = image->Yres = 11.811;
    const uint32_t checksum = ProfileChecksum("@sRGB");
    // The image carries just the checksum, not the profile, so the save depends on the profile
    // still being held when it looks the checksum up. That is why the lock comes before the close.
    qelCMM_Profile locked = qelCMM_LoadProfileFromFile("@sRGB");
    qelCMM_LockProfile(locked, 1);
    qelCMM_CloseProfile(&locked);
    vips_image_set_int(image, "qel-icc-checksum", int(checksum));
    const std::string path = dir / "wide.png";
    // The suffix on the file name carries the options: compression 9, then 1 for interlaced, which
    // the next check confirms.
    ASSERT_EQ(qel_vips2png(image, (path + ":9,1").c_str()), 0) << TakeVipsError();
    EXPECT_EQ(qelvips__png_isinterlaced(path.c_str()), 1);

    // Network order in the file, pHYs 11811.
    FILE* f = std::fopen(path.c_str(), "rb");
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_read_info(png, info);
    png_uint_32 rx = 0, ry = 0;
    int unit = 0;
    ASSERT_TRUE(png_get_pHYs(png, info, &rx, &ry, &unit));
    EXPECT_EQ(rx, 11811u);
    EXPECT_EQ(unit, PNG_RESOLUTION_METER);
    EXPECT_EQ(png_get_bit_depth(png, info), 16);
    // Needed because the file is interlaced: it makes png_read_image run all the passes and merge
    // them into full rows. It must be called before png_read_update_info.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // One row of 2 pixels, 3 samples each, 2 bytes a sample. Bytes 2 and 3 are therefore the
    // second sample, 258.
    Bytes row(12 * 1);
    png_bytep rows[1] = {row.data()};
    png_read_image(png, rows);
    EXPECT_EQ(row[2], 1);
    EXPECT_EQ(row[3], 2) << "258 most significant byte first";
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);

    VipsImage* back = vips_image_new();
    ASSERT_EQ(qel_png2vips(path.c_str(), back), 0) << TakeVipsError();
    EXPECT_EQ(back->Type, VIPS_INTERPRETATION_RGB16);
    int again = 0;
    ASSERT_EQ(vips_image_get_int(back, "qel-icc-checksum", &again), 0);
    EXPECT_EQ(uint32_t(again), checksum);
    const Bytes pixels = PixelsOf(back);
    // The loaded pixels are compared as native 16-bit values, so the reader must have undone the
    // file's byte order.
    std::vector<uint16_t> read(pixels.size() / 2);
    std::memcpy(read.data(), pixels.data(), pixels.size());
    EXPECT_EQ(read, samples);
    g_object_unref(back);

    // A profile no longer cached: the error is posted, the save succeeds.
    vips_image_set_int(image, "qel-icc-checksum", int(checksum ^ 0x1234567));
    vips_error_clear();
    EXPECT_EQ(qelvips__png_write(image, path.c_str(), 6, 0), 0);
    EXPECT_NE(TakeVipsError().find("embed_profile_meta: unable to read profile"), std::string::npos);
    // 10 is the first value above the accepted range, and unlike the missing profile it makes the
    // write itself fail.
    EXPECT_EQ(qelvips__png_write(image, path.c_str(), 10, 0), -1);
    EXPECT_NE(TakeVipsError().find("compress should be in [0,9]"), std::string::npos);

    char* buf = nullptr;
    size_t len = 0;
    // The image still has the altered checksum here, so writing to memory must also succeed
    // without the profile. The buffer belongs to the caller and is released with g_free.
    ASSERT_EQ(qelvips__png_write_buf(image, &buf, &len, 6, 0), 0);
    EXPECT_GT(len, 8u);
    EXPECT_EQ(png_sig_cmp(reinterpret_cast<png_const_bytep>(buf), 0, 8), 0);
    g_free(buf);
    g_object_unref(image);
}

TEST(Png, ImageMagickFilesAndDamagedOnes)
{
    VipsImage* rgb = vips_image_new_from_file((kFixtures + "/im-rgb.png").c_str(), nullptr);
    ASSERT_NE(rgb, nullptr) << TakeVipsError();
    // Multiplying by 25.4 turns pixels per millimetre into pixels per inch. The tolerance is
    // needed as pHYs stores whole pixels per metre: 11811 gives 299.9994, not 300.
    EXPECT_NEAR(rgb->Xres * 25.4, 300, 0.1);
    const Bytes p = PixelsOf(rgb);
    EXPECT_EQ(Bytes(p.begin(), p.begin() + 3), (Bytes{200, 100, 50}));
    EXPECT_TRUE(vips_image_get_typeof(rgb, "qel-icc-checksum"));
    g_object_unref(rgb);

    qeltest::TempDir dir;
    std::ifstream in(kFixtures + "/im-rgb.png", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // Keeps everything up to the name of the first IDAT chunk plus 4 bytes of its data, so the
    // header is whole while the compressed pixels break off almost at once.
    const std::string cut = dir.write("cut.png", bytes.substr(0, bytes.find("IDAT") + 8));
    // Pixels are decoded as they are asked for: the read or its pixels fail.
    VipsImage* out = vips_image_new();
    size_t length = 0;
    // Stays null if the read fails, and is set to null if the later decoding fails, so one check
    // covers both outcomes; g_free accepts null.
    void* pixels = nullptr;
    if (qelvips__png_read(cut.c_str(), out) == 0)
        pixels = vips_image_write_to_memory(out, &length);
    EXPECT_EQ(pixels, nullptr);
    g_free(pixels);
    g_object_unref(out);
    EXPECT_EQ(qelvips__png_isinterlaced((dir / "none.png").c_str()), -1);
    vips_error_clear();
}


// Whether a file is interlaced is read from its first chunk, which must be a
// sound IHDR: ImageMagick's file and its interlaced twin answer 0 and 1, and
// the file cut inside the chunk, its CRC or the chunk's name changed, or an
// interlace method libpng does not know, answer -1 as libpng's header read
// fails on them.
TEST(Png, InterlacingIsReadFromTheFirstChunkAndADamagedOneIsUnreadable)
{
    qeltest::TempDir dir;
    std::ifstream in(kFixtures + "/im-rgb.png", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // 33 bytes are the 8-byte signature and a whole IHDR chunk: 4 of length, 4 of name, 13 of data
    // and 4 of CRC. Passing this keeps the fixed offsets used below inside the string.
    ASSERT_GT(bytes.size(), 33u);
    EXPECT_EQ(qelvips__png_isinterlaced(dir.write("sound.png", bytes).c_str()), 0);
    VipsImage* image = nullptr;
    ASSERT_EQ(vips_pngload((kFixtures + "/im-rgb.png").c_str(), &image, nullptr), 0) << TakeVipsError();
    const std::string interlaced = dir / "interlaced.png";
    EXPECT_EQ(qel_vips2png(image, (interlaced + ":6,1").c_str()), 0) << TakeVipsError();
    g_object_unref(image);
    EXPECT_EQ(qelvips__png_isinterlaced(interlaced.c_str()), 1);
    struct Case {
        const char* name;
        std::string file;
    };
    std::string crc = bytes, type = bytes, method = bytes;
    // The CRC occupies bytes 29 to 32, so this flips one bit in its second byte.
    crc[30] = char(crc[30] ^ 1);
    // The chunk name starts at byte 12, so IHDR becomes IhDR.
    type[13] = 'h';
    // Byte 28 is the last of the 13 data bytes, the interlace method, for which PNG defines 0 and
    // 1.
    method[28] = 2;
    // The cut file keeps all 13 data bytes, the interlace byte included, but just one byte of the
    // CRC, so finding the answer is not enough: the chunk has to be complete.
    for (const Case& c : {Case{"cut", bytes.substr(0, 30)}, Case{"crc", crc}, Case{"type", type},
                          Case{"method", method}}) {
        EXPECT_EQ(qelvips__png_isinterlaced(dir.write(std::string(c.name) + ".png", c.file).c_str()), -1)
            << c.name;
        VipsImage* header = vips_image_new();
        // The full header read is tried on the same file, so the quick interlace check and the
        // loader are held to the same verdict.
        EXPECT_NE(qelvips__png_header((dir / (std::string(c.name) + ".png")).c_str(), header), 0) << c.name;
        g_object_unref(header);
        TakeVipsError();
    }
}

} // namespace
