// The TIFF reader: pixel paths, channel maps, resolution, resources and the
// repeat record, and the refusal of files it must not read.

#include "QelPsdLib.h"
#include "QelTiff.h"
#include "TempDir.h"
#include "TiffStripPatch.h"
#include "TiffTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

using namespace tifftest;

// One row of the pixel path table. `expected` holds the whole decoded image as raw bytes, so a
// 16-bit sample takes two entries. The alpha flag has no column, because the test derives it from
// `spec.extraSamples`.
struct PathCase {
    const char* name;
    Spec spec;
    int bands;
    VipsBandFormat format;
    VipsInterpretation interpretation;
    Bytes expected;
    int64_t colour; // channel-map colour bits
    int64_t extra;  // channel-map extra bits
};

// Height is not a parameter: the Spec default stands unless a test sets it. Samples and bits are
// both uint16_t, so the compiler does not notice when they are swapped.
Spec spec(uint32_t width, uint16_t samples, uint16_t bits, uint16_t photometric, Bytes pixels)
{
    Spec s;
    s.width = width;
    s.samples = samples;
    s.bits = bits;
    s.photometric = photometric;
    s.pixels = std::move(pixels);
    return s;
}

// Builds the three channels one after the other, not interleaved. Entry i is i * 40 in the high
// byte, so four entries read as 0, 40, 80, 120. With `differ`, only the last channel's entry 1
// changes, to 47. Beyond seven entries the value no longer fits the high byte.
std::vector<uint16_t> greyMap(int entries, bool differ)
{
    std::vector<uint16_t> map;
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < entries; ++i)
            map.push_back(uint16_t((i * 40 + (differ && c == 2 && i == 1 ? 7 : 0)) << 8));
    return map;
}

TEST(TiffRead, PixelPathsGiveTheEngineSamples)
{
    // The byte holds the two-bit indices 0, 1, 2 and 0. At width 3 the last pair is padding, so
    // the maps give 0, 40, 80.
    Spec palette = spec(3, 1, 2, PHOTOMETRIC_PALETTE, {0b00011000});
    palette.colormap = greyMap(4, false);
    Spec colourPalette = palette;
    // A single unequal entry must turn the result from one grey band into three colour bands.
    colourPalette.colormap = greyMap(4, true);
    // No extraSamples entry describes the fifth sample. It must still arrive as a spot channel
    // with its 77 kept, while the four inks are complemented.
    Spec cmyk = spec(1, 5, 8, PHOTOMETRIC_SEPARATED, {0, 10, 200, 255, 77});
    cmyk.inkSet = INKSET_CMYK;
    Spec inks = spec(2, 2, 8, PHOTOMETRIC_SEPARATED, {0, 10, 200, 255});
    inks.inkSet = INKSET_MULTIINK;
    Spec rgba = spec(1, 4, 8, PHOTOMETRIC_RGB, {1, 2, 3, 4});
    rgba.extraSamples = {EXTRASAMPLE_ASSOCALPHA};
    Spec rgbx = rgba;
    rgbx.extraSamples = {EXTRASAMPLE_UNSPECIFIED};
    Spec rgbu = rgba;
    rgbu.extraSamples = {EXTRASAMPLE_UNASSALPHA};
    // 32768 over an alpha of 32768 gives the full 65535. 16384 gives 32767.5, which rounds up to
    // 32768.
    Spec rgba16 = spec(1, 4, 16, PHOTOMETRIC_RGB, bytesOf({32768, 16384, 0, 32768}));
    rgba16.extraSamples = {EXTRASAMPLE_ASSOCALPHA};
    // Premultiplied inks at alpha 128: divided, 199, 0, 128 and 255.
    Spec cmyka = spec(1, 5, 8, PHOTOMETRIC_SEPARATED, {100, 0, 64, 128, 128});
    // The division by alpha comes before the complement: 100 * 255 / 128 is 199, then 255 - 199 is
    // 56. Complementing first would give 155, which overflows the byte when divided. Alpha itself
    // stays 128.
    cmyka.inkSet = INKSET_CMYK;
    cmyka.extraSamples = {EXTRASAMPLE_ASSOCALPHA};
    // The four bits 1, 0, 1, 0 widen to 255, 0, 255, 0 and are then complemented to 0, 255, 0,
    // 255. The low half of the byte is padding.
    Spec oneBitCmyk = spec(1, 4, 1, PHOTOMETRIC_SEPARATED, {0b10100000});
    oneBitCmyk.inkSet = INKSET_CMYK;
    // The nibbles are 0, 1, 15, 7, 0, 0. Each widens by 17 and is complemented, so 1 becomes 255 -
    // 17 = 238 and 7 becomes 136. The last two are complemented as well, unlike the spot in the
    // CMYK case, though the channel map counts them as extra.
    Spec fourBitInks = spec(1, 6, 4, PHOTOMETRIC_SEPARATED, {0x01, 0xF7, 0x00});
    fourBitInks.inkSet = INKSET_MULTIINK;
    // Writes each value low byte first in two's complement: -500 is 0xFE0C and gives 0x0C, 0xFE.
    // Going through uint16_t keeps the shift on a non-negative number.
    auto signedBytes = [](std::initializer_list<int16_t> values) {
        Bytes b;
        for (int16_t v : values) {
            const uint16_t u = uint16_t(v);
            b.push_back(uint8_t(u));
            b.push_back(uint8_t(u >> 8));
        }
        return b;
    };
    // Signed samples move up by 32768 so that their order survives in an unsigned format: -500
    // becomes 32268, -32768 becomes 0 and 32767 becomes 65535.
    Spec signed16 = spec(5, 1, 16, PHOTOMETRIC_MINISBLACK, signedBytes({-500, 0, 500, -32768, 32767}));
    signed16.sampleFormat = SAMPLEFORMAT_INT;
    // The same shift at eight bits is 128: 0x80 is -128 and becomes 0, zero becomes 128, and 127
    // becomes 255.
    Spec signed8 = spec(3, 1, 8, PHOTOMETRIC_MINISBLACK, {0x80, 0x00, 0x7F});
    signed8.sampleFormat = SAMPLEFORMAT_INT;
    Spec grey16 = spec(2, 1, 16, PHOTOMETRIC_MINISWHITE, bytesOf({0, 1000}));
    Spec cmyk16 = spec(1, 4, 16, PHOTOMETRIC_SEPARATED, bytesOf({0, 1, 65535, 300}));
    // L is halved to the signed range, 65535 to 32767. The a and b samples keep their bits, so
    // 65280 is -256 once read as a short.
    Spec lab16 = spec(1, 3, 16, PHOTOMETRIC_CIELAB, bytesOf({65535, 256, 65280}));
    // These four bytes are 1.0f in little-endian order. They pass through unscaled, so the
    // expected bytes are the same.
    Spec greyFloat = spec(1, 1, 32, PHOTOMETRIC_MINISBLACK, {0, 0, 0x80, 0x3F});
    greyFloat.sampleFormat = SAMPLEFORMAT_IEEEFP;

    // The last two columns are bit masks. Colour is 1 for grey, 7 for three-channel colour and 15
    // for separated files, even for the InkSet 2 case with only two samples. Extra sets one bit
    // per extra channel, so two extra inks give 3. An alpha channel is not counted there:
    // associated alpha gives 0, an unspecified sample gives 1.
    const PathCase cases[] = {
        {"one bit MinIsWhite", spec(2, 1, 1, PHOTOMETRIC_MINISWHITE, {0b10000000}), 1, VIPS_FORMAT_UCHAR,
         VIPS_INTERPRETATION_B_W, {0, 255}, 1, 0},
        {"one bit MinIsBlack", spec(2, 1, 1, PHOTOMETRIC_MINISBLACK, {0b10000000}), 1, VIPS_FORMAT_UCHAR,
         VIPS_INTERPRETATION_B_W, {255, 0}, 1, 0},
        {"two bit MinIsBlack", spec(4, 1, 2, PHOTOMETRIC_MINISBLACK, {0b00011011}), 1, VIPS_FORMAT_UCHAR,
         VIPS_INTERPRETATION_B_W, {0, 85, 170, 255}, 1, 0},
        {"two bit MinIsWhite", spec(4, 1, 2, PHOTOMETRIC_MINISWHITE, {0b00011011}), 1, VIPS_FORMAT_UCHAR,
         VIPS_INTERPRETATION_B_W, {255, 170, 85, 0}, 1, 0},
        {"four bit MinIsBlack", spec(3, 1, 4, PHOTOMETRIC_MINISBLACK, {0x0F, 0x80}), 1, VIPS_FORMAT_UCHAR,
         VIPS_INTERPRETATION_B_W, {0, 255, 136}, 1, 0},
        {"eight bit MinIsWhite, two samples", spec(1, 2, 8, PHOTOMETRIC_MINISWHITE, {0, 200}), 2,
         VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_B_W, {255, 55}, 1, 1},
        {"sixteen bit MinIsWhite", grey16, 1, VIPS_FORMAT_USHORT, VIPS_INTERPRETATION_GREY16,
         bytesOf({65535, 64535}), 1, 0},
        {"float grey", greyFloat, 1, VIPS_FORMAT_FLOAT, VIPS_INTERPRETATION_B_W, {0, 0, 0x80, 0x3F}, 1, 0},
        {"palette, equal maps", palette, 1, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_B_W, {0, 40, 80}, 1, 0},
        {"palette, one entry differs", colourPalette, 3, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_sRGB,
         {0, 0, 0, 40, 40, 47, 80, 80, 80}, 7, 0},
        {"CMYK and one spot", cmyk, 5, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_CMYK, {255, 245, 55, 0, 77}, 15, 1},
        {"InkSet 2", inks, 2, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_MULTIBAND, {255, 245, 55, 0}, 15, 0},
        {"CMYK 16 bits", cmyk16, 4, VIPS_FORMAT_USHORT, VIPS_INTERPRETATION_CMYK, bytesOf({65535, 65534, 0, 65235}),
         15, 0},
        // Premultiplied samples divided by their alpha, rounded.
        {"RGB with associated alpha", rgba, 4, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_RGB, {64, 128, 191, 4}, 7, 0},
        {"RGB with unassociated alpha", rgbu, 4, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_RGB, {1, 2, 3, 4}, 7, 0},
        {"16-bit RGB with associated alpha", rgba16, 4, VIPS_FORMAT_USHORT, VIPS_INTERPRETATION_RGB16,
         bytesOf({65535, 32768, 0, 32768}), 7, 0},
        {"CMYK with associated alpha", cmyka, 5, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_CMYK,
         {56, 255, 127, 0, 128}, 15, 0},
        {"two bit RGB", spec(2, 3, 2, PHOTOMETRIC_RGB, {0b00011011, 0b11100000}), 3, VIPS_FORMAT_UCHAR,
         VIPS_INTERPRETATION_RGB, {0, 85, 170, 255, 255, 170}, 7, 0},
        {"one bit CMYK", oneBitCmyk, 4, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_CMYK, {0, 255, 0, 255}, 15, 0},
        {"four bit inks", fourBitInks, 6, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_MULTIBAND,
         {255, 238, 0, 136, 255, 255}, 15, 3},
        {"signed 16-bit grey", signed16, 1, VIPS_FORMAT_USHORT, VIPS_INTERPRETATION_GREY16,
         bytesOf({32268, 32768, 33268, 0, 65535}), 1, 0},
        {"signed 8-bit grey", signed8, 1, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_B_W, {0, 128, 255}, 1, 0},
        {"RGB with an unspecified extra sample", rgbx, 4, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_RGB, {1, 2, 3, 4},
         7, 1},
        {"Lab 16 bits", lab16, 3, VIPS_FORMAT_SHORT, VIPS_INTERPRETATION_LABS, bytesOf({32767, 256, 65280}), 7, 0},
    };
    qeltest::TempDir dir;
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row rewrites the same path, so an image cached by file name from the row before
        // would show up here as wrong bands or pixels.
        VipsImage* image = read(write(dir / "path.tif", c.spec));
        ASSERT_NE(image, nullptr) << imagetest::TakeVipsError();
        EXPECT_EQ(image->Bands, c.bands);
        EXPECT_EQ(image->BandFmt, c.format);
        EXPECT_EQ(image->Type, c.interpretation);
        EXPECT_EQ(pixelsOf(image), c.expected);
        const std::vector<int64_t> map = channelMap(image);
        // A fatal check, because the lines below index the vector up to 6.
        ASSERT_EQ(map.size(), 22u);
        EXPECT_EQ(map[1], c.colour);
        // Only the first extra sample decides. An unspecified one is not alpha and has to appear
        // in the extra mask instead.
        const bool alpha = !c.spec.extraSamples.empty() && (c.spec.extraSamples[0] == EXTRASAMPLE_ASSOCALPHA ||
                                                            c.spec.extraSamples[0] == EXTRASAMPLE_UNASSALPHA);
        EXPECT_EQ(map[2], alpha ? 1 : 0);
        EXPECT_EQ(map[6], c.extra);
        g_object_unref(image);
    }
}

// Uncompressed strips are read decoded: samples of a big-endian file arrive
// in host order.
TEST(TiffRead, BigEndianSamplesArriveInHostOrder)
{
    qeltest::TempDir dir;
    // All three values change when their bytes are swapped: 1 would read as 256, 258 as 513 and
    // 65280 as 255.
    Spec s = spec(3, 1, 16, PHOTOMETRIC_MINISBLACK, bytesOf({1, 258, 65280}));
    s.bigEndian = true;
    VipsImage* image = read(write(dir / "mm.tif", s));
    ASSERT_NE(image, nullptr) << imagetest::TakeVipsError();
    EXPECT_EQ(shortsOf(image), (std::vector<uint16_t>{1, 258, 65280}));
    // Proves that the file on disk really is big-endian. Without this the pixel check would also
    // pass on a little-endian file.
    EXPECT_EQ(qeltest::TempDir::read(dir / "mm.tif").substr(0, 2), "MM");
    g_object_unref(image);
}

TEST(TiffRead, EightBitLabBecomesLabQWithItsExtraSamples)
{
    qeltest::TempDir dir;
    // L 255 (100), a 0, b 0 is the Lab white.
    VipsImage* three = read(write(dir / "lab3.tif", spec(1, 3, 8, PHOTOMETRIC_CIELAB, {255, 0, 0})));
    ASSERT_NE(three, nullptr) << imagetest::TakeVipsError();
    // LabQ packs 10 bits of L and 11 each of a and b into four bytes, so three samples become four
    // bands.
    EXPECT_EQ(three->Bands, 4);
    EXPECT_EQ(three->Coding, VIPS_CODING_LABQ);
    // Full L is 1023 in ten bits. Its upper eight bits fill the first byte, and its lowest two
    // bits are the top of the fourth byte, 0b11000000 = 192. The low bits of a and b are zero.
    EXPECT_EQ(pixelsOf(three), (Bytes{255, 0, 0, 192}));
    g_object_unref(three);

    // The fourth sample is no part of the packed colour. It follows the four LabQ bytes unchanged,
    // at index 4.
    VipsImage* four = read(write(dir / "lab4.tif", spec(1, 4, 8, PHOTOMETRIC_CIELAB, {255, 0, 0, 99})));
    ASSERT_NE(four, nullptr) << imagetest::TakeVipsError();
    EXPECT_EQ(four->Bands, 5);
    EXPECT_EQ(pixelsOf(four)[4], 99);
    g_object_unref(four);
}

TEST(TiffRead, TiledAndStrippedFilesGiveEqualPixels)
{
    Spec s = spec(40, 3, 8, PHOTOMETRIC_RGB, {});
    s.height = 37;
    for (uint32_t i = 0; i < s.width * s.height * 3; ++i)
        s.pixels.push_back(uint8_t(i * 7 + i / 120));
    qeltest::TempDir dir;
    Spec strips = s;
    // 37 lines make seven full strips and a last one of two lines, so a short final strip is
    // covered too.
    strips.rowsPerStrip = 5;
    Spec tiles = s;
    tiles.tiled = true;
    Spec oneBitTiles = spec(40, 1, 1, PHOTOMETRIC_MINISBLACK, {});
    oneBitTiles.height = 20;
    for (uint32_t i = 0; i < 5 * 20; ++i)
        oneBitTiles.pixels.push_back(uint8_t(i * 37));
    // The copy has to be taken before `tiled` is set on the next line, or both files of the pair
    // would be tiled.
    Spec oneBitStrips = oneBitTiles;
    oneBitTiles.tiled = true;

    for (auto [a, b] : {std::pair{strips, tiles}, std::pair{oneBitStrips, oneBitTiles}}) {
        VipsImage* first = read(write(dir / "strips.tif", a));
        VipsImage* second = read(write(dir / "tiles.tif", b));
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr) << imagetest::TakeVipsError();
        EXPECT_EQ(pixelsOf(first), pixelsOf(second));
        // The one-bit source is packed eight pixels to a byte while the reader returns a byte per
        // pixel, so that pair can only be compared with each other.
        if (a.bits == 8) {
            EXPECT_EQ(pixelsOf(first), s.pixels);
        }
        // A part of the image, through a region of its own.
        VipsImage* part = nullptr;
        ASSERT_EQ(vips_extract_area(second, &part, 17, 3, 9, 15, nullptr), 0);
        VipsImage* reference = nullptr;
        ASSERT_EQ(vips_extract_area(first, &reference, 17, 3, 9, 15, nullptr), 0);
        EXPECT_EQ(pixelsOf(part), pixelsOf(reference));
        g_object_unref(part);
        g_object_unref(reference);
        g_object_unref(first);
        g_object_unref(second);
    }
    // Uses the files left by the last pass of the loop, the one-bit pair, so it has to stay after
    // the loop.
    EXPECT_EQ(qelvips__istifftiled((dir / "tiles.tif").c_str()), 1);
    EXPECT_EQ(qelvips__istifftiled((dir / "strips.tif").c_str()), 0);
}

// Cache tiles span several strips: every strip height, with and without
// compression, on the straight-copy and the converter paths, gives the file's
// pixels, also for an area that starts inside a strip.
TEST(TiffRead, EveryStripHeightGivesTheSamePixels)
{
    qeltest::TempDir dir;
    Spec rgb = spec(33, 3, 8, PHOTOMETRIC_RGB, {});
    rgb.height = 301;
    for (uint32_t i = 0; i < rgb.width * rgb.height * 3; ++i)
        rgb.pixels.push_back(uint8_t(i * 7 + i / 99));
    // The inks need complementing, so this image takes the converter path, while the RGB one can
    // be copied straight.
    Spec cmyk = spec(33, 4, 8, PHOTOMETRIC_SEPARATED, {});
    cmyk.height = 301;
    cmyk.inkSet = INKSET_CMYK;
    for (uint32_t i = 0; i < cmyk.width * cmyk.height * 4; ++i)
        cmyk.pixels.push_back(uint8_t(i * 13 + i / 132));
    for (const Spec& base : {rgb, cmyk})
        for (uint16_t compression : {uint16_t(COMPRESSION_NONE), uint16_t(COMPRESSION_LZW)}) {
            Bytes reference;
            Bytes referencePart;
            // The heights give single lines, a last strip of one line (3), of 45 lines (64) and of
            // 101 lines (200), and finally the whole image in one strip.
            for (uint32_t rows : {1u, 3u, 64u, 200u, 301u}) {
                SCOPED_TRACE(testing::Message() << base.samples << " samples, compression " << compression << ", "
                                                << rows << " rows a strip");
                Spec s = base;
                s.rowsPerStrip = rows;
                s.compression = compression;
                VipsImage* image = read(write(dir / "strips.tif", s));
                ASSERT_NE(image, nullptr) << imagetest::TakeVipsError();
                const Bytes pixels = pixelsOf(image);
                VipsImage* part = nullptr;
                ASSERT_EQ(vips_extract_area(image, &part, 0, 130, 33, 140, nullptr), 0);
                const Bytes partPixels = pixelsOf(part);
                g_object_unref(part);
                g_object_unref(image);
                // Only RGB is returned as stored. The CMYK pixels come back complemented and are
                // checked against the first strip height instead.
                if (base.samples == 3) {
                    EXPECT_EQ(pixels, s.pixels);
                }
                // The reference is set on the first strip height and starts afresh for each image
                // and compression, so a failure points at the strip height.
                if (reference.empty()) {
                    reference = pixels;
                    referencePart = partPixels;
                }
                EXPECT_EQ(pixels, reference);
                EXPECT_EQ(partPixels, referencePart);
                // Has to be fatal: the comparison below walks `partPixels` to its end and would
                // run past `pixels` if the part were too large. The area spans the full width, so
                // it is one contiguous run of the whole image, starting 130 lines in.
                ASSERT_EQ(partPixels.size(), size_t(33) * 140 * s.samples);
                EXPECT_TRUE(std::equal(partPixels.begin(), partPixels.end(),
                                       pixels.begin() + long(130 * 33 * s.samples)));
            }
        }
}

// A strip larger than the strip buffer may grow is read a line at a time:
// the same pixels, without a buffer of the whole strip.
TEST(TiffRead, AStripAboveTheBufferLimitIsReadLineByLine)
{
    qeltest::TempDir dir;
    Spec s = spec(8200, 1, 8, PHOTOMETRIC_MINISBLACK, {});
    s.height = 8200; // 67 240 000 bytes in one strip, above 64 MiB
    s.rowsPerStrip = s.height;
    // LZW data decodes only from the start of its strip, so reaching a low line means decoding all
    // the lines above it.
    s.compression = COMPRESSION_LZW;
    s.pixels.resize(size_t(s.width) * s.height);
    for (size_t i = 0; i < s.pixels.size(); ++i)
        s.pixels[i] = uint8_t(i % 8200 / 40 + i / 8200 / 50);
    VipsImage* image = read(write(dir / "one_strip.tif", s));
    ASSERT_NE(image, nullptr) << imagetest::TakeVipsError();
    // The bottom lines first, then the whole image.
    VipsImage* bottom = nullptr;
    ASSERT_EQ(vips_extract_area(image, &bottom, 0, 8100, 8200, 100, nullptr), 0);
    EXPECT_TRUE(std::equal(s.pixels.end() - 8200 * 100, s.pixels.end(), pixelsOf(bottom).begin()));
    g_object_unref(bottom);
    EXPECT_EQ(pixelsOf(image), s.pixels);
    g_object_unref(image);
}

// Opening allocates no pixels, and a released image leaves nothing behind in
// libvips' operation cache: the file is closed when the caller lets go.
TEST(TiffRead, AReleasedImageClosesItsFile)
{
    qeltest::TempDir dir;
    auto openFiles = [] {
        // Counts the entries of the process's descriptor directory, which exists on Linux. The
        // iterator's own descriptor is in both counts and cancels out.
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                             std::filesystem::directory_iterator());
    };
    Spec s = spec(64, 1, 8, PHOTOMETRIC_MINISBLACK, Bytes(64 * 64, 5));
    s.height = 64;
    s.rowsPerStrip = 8;
    const std::string path = write(dir / "small.tif", s);
    const auto before = openFiles();
    // Three rounds on one path make a descriptor kept per image add up. The pixels are fetched
    // each time so that the file is really read before the release.
    for (int i = 0; i < 3; ++i) {
        VipsImage* image = read(path);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(pixelsOf(image), s.pixels);
        g_object_unref(image);
    }
    EXPECT_EQ(openFiles(), before);
}

TEST(TiffRead, ResolutionIsKeptInPixelsPerMillimetre)
{
    qeltest::TempDir dir;
    Spec s = spec(1, 1, 8, PHOTOMETRIC_MINISBLACK, {0});
    VipsImage* none = read(write(dir / "none.tif", s));
    ASSERT_NE(none, nullptr);
    // 72 dpi is 72 / 25.4 = 2.8346457 pixels per millimetre. The expected value is a float widened
    // to double, because 72 / 25.4 worked out in double would fail this exact comparison.
    EXPECT_DOUBLE_EQ(none->Xres, double(2.8346457f));
    EXPECT_DOUBLE_EQ(none->Yres, double(2.8346457f));
    EXPECT_FALSE(vips_image_get_typeof(none, "resolution-unit"));
    g_object_unref(none);

    s.resolution = true;
    s.xres = 254;
    s.yres = 127;
    VipsImage* inch = read(write(dir / "inch.tif", s));
    ASSERT_NE(inch, nullptr);
    // 254 per inch over 25.4 is 10 per millimetre, and 127 gives 5. The two axes differ so that
    // swapping them is noticed.
    EXPECT_NEAR(inch->Xres, 10.0, 1e-5);
    EXPECT_NEAR(inch->Yres, 5.0, 1e-5);
    const char* unit = nullptr;
    // The string belongs to the image, so it is compared before the image is released.
    ASSERT_EQ(vips_image_get_string(inch, "resolution-unit", &unit), 0);
    EXPECT_STREQ(unit, "in");
    g_object_unref(inch);

    s.unit = RESUNIT_CENTIMETER;
    VipsImage* cm = read(write(dir / "cm.tif", s));
    ASSERT_NE(cm, nullptr);
    // The same 254 now counts per centimetre, and 254 / 10 is 25.4.
    EXPECT_NEAR(cm->Xres, 25.4, 1e-5);
    ASSERT_EQ(vips_image_get_string(cm, "resolution-unit", &unit), 0);
    EXPECT_STREQ(unit, "cm");
    g_object_unref(cm);

    // No unit: the values are only the aspect ratio, read at 72 dpi.
    s.unit = RESUNIT_NONE;
    s.xres = s.yres = 1;
    VipsImage* ratio = read(write(dir / "ratio.tif", s));
    ASSERT_NE(ratio, nullptr);
    EXPECT_DOUBLE_EQ(ratio->Xres, double(2.8346457f));
    EXPECT_DOUBLE_EQ(ratio->Yres, double(2.8346457f));
    g_object_unref(ratio);
}

// The stored repeat record: 32-bit big-endian fields.
int32_t field(const Bytes& record, size_t at)
{
    // Each byte is widened before its shift, as a byte of 0x80 or more shifted by 24 would
    // overflow an int. Example: 0, 0, 0x1D, 0x4C gives 7500.
    return int32_t(uint32_t(record[at]) << 24 | uint32_t(record[at + 1]) << 16 | uint32_t(record[at + 2]) << 8 |
                   record[at + 3]);
}

// Returns a copy, since `blob` ends with this function. An empty result means that the record was
// not found, so callers check the size before they pass it to field().
Bytes repeatRecordOf(VipsImage* image)
{
    const Bytes blob = blobOf(image, "photoshop-resources-data");
    void* data = nullptr;
    size_t size = 0;
    if (_psdGetFromRsrcPtr(blob.data(), blob.size(), QelFourCC("VRap"), 1, &data, &size))
        return {};
    return Bytes(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

// Puts the drop as a double at bytes 4 to 11, then cuts the tag. Twelve bytes is therefore the
// shortest tag with a whole value, and 11 loses the double's last byte.
Bytes repeatTag(double drop, size_t length)
{
    Bytes tag(16, 0);
    std::memcpy(tag.data() + 4, &drop, 8);
    tag.resize(length);
    return tag;
}

TEST(TiffRead, TheRepeatTagAndTheSpoolFileMakeARepeatRecord)
{
    qeltest::TempDir dir;
    Spec s = spec(4, 1, 8, PHOTOMETRIC_MINISBLACK, {0, 0, 0, 0});
    s.height = 1;
    s.repeatTag = repeatTag(0.25, 12);
    VipsImage* tagged = read(write(dir / "tagged.tif", s));
    ASSERT_NE(tagged, nullptr) << imagetest::TakeVipsError();
    Bytes record = repeatRecordOf(tagged);
    ASSERT_EQ(record.size(), 520u);
    // The record stores the part that remains after the drop, in ten-thousandths: (1 - 0.25) *
    // 10000 = 7500, beside its scale of 10000.
    EXPECT_EQ(field(record, 4), 7500);
    EXPECT_EQ(field(record, 8), 10000);
    // Both pairs hold height before width, here the image's own 1 by 4 pixels.
    EXPECT_EQ(field(record, 24), 1);
    EXPECT_EQ(field(record, 28), 4);
    EXPECT_EQ(field(record, 48), 1);
    EXPECT_EQ(field(record, 52), 4);
    g_object_unref(tagged);

    // A tag value shorter than 12 bytes holds no drop value: no record.
    s.repeatTag = repeatTag(0.25, 11);
    VipsImage* shortTag = read(write(dir / "short.tif", s));
    ASSERT_NE(shortTag, nullptr);
    EXPECT_FALSE(vips_image_get_typeof(shortTag, "photoshop-resources-data"));
    g_object_unref(shortTag);

    // The spool file beside the image overrides the tag.
    s.repeatTag = repeatTag(0.25, 16);
    s.resolution = true;
    s.unit = RESUNIT_CENTIMETER;
    s.xres = s.yres = 100; // 10 pixels per millimetre
    const std::string path = write(dir / "spool.tif", s);
    // The side file is found by the image's name with the extension changed to xml, in the same
    // directory.
    dir.write("spool.xml", "<zudaZURUD_Spool_File><OutputWidthMM>100</OutputWidthMM>"
                           "<OutputHeightMM>0</OutputHeightMM><DropRatio>0.5</DropRatio></zudaZURUD_Spool_File>");
    VipsImage* spooled = read(path);
    ASSERT_NE(spooled, nullptr);
    record = repeatRecordOf(spooled);
    ASSERT_EQ(record.size(), 520u);
    // The tag still says 0.25, which would give 7500, so 5000 shows that the side file's 0.5 won.
    EXPECT_EQ(field(record, 4), 5000);
    // 100 mm at 10 pixels per millimetre is 1000 pixels, in place of the image's own width of 4.
    EXPECT_EQ(field(record, 52), 1000);
    EXPECT_EQ(field(record, 48), 1); // 0 in the side file is ignored
    g_object_unref(spooled);

    // A record already among the resources is kept as it is.
    void* blob = nullptr;
    size_t length = 0;
    const Bytes own(520, 0x11);
    _psdAddToRsrcPtr(&blob, &length, QelFourCC("VRap"), 0, own.data(), own.size());
    _psdAddToRsrcPtr(&blob, &length, QelFourCC("8BIM"), 1005, "0123456789abcdef", 16);
    // Copied into the Spec before the buffer is freed on the next line.
    s.photoshop.assign(static_cast<uint8_t*>(blob), static_cast<uint8_t*>(blob) + length);
    std::free(blob);
    // Overwrites spool.tif while spool.xml is still beside it and the tag is still set. Both other
    // sources are thus present, and neither may change a byte of the resources.
    VipsImage* own_ = read(write(dir / "spool.tif", s));
    ASSERT_NE(own_, nullptr);
    EXPECT_EQ(blobOf(own_, "photoshop-resources-data"), s.photoshop);
    g_object_unref(own_);
}

TEST(TiffRead, SpoolValuesThatDoNotFitAreIgnored)
{
    qeltest::TempDir dir;
    // The image can be empty: its path serves here only to locate the side file.
    const std::string path = dir.write("big.tif", "");
    dir.write("big.xml", "<zudaZURUD_Spool_File><OutputWidthMM>1e300</OutputWidthMM>"
                         "<DropRatio>nan</DropRatio></zudaZURUD_Spool_File>");
    void* record = nullptr;
    // A spool file was found, so the call succeeds and hands over a record. Neither the width, far
    // beyond a 32-bit field, nor the NaN drop may reach it, so all 520 bytes stay zero.
    EXPECT_EQ(ext_fill_XML_rapport(path.c_str(), &record, 10, 10), 0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(Bytes(static_cast<uint8_t*>(record), static_cast<uint8_t*>(record) + 520), Bytes(520, 0));
    g_free(record);
    dir.write("other.xml", "<Other/>");
    // A side file with another root element gives the same -1 as having no side file at all.
    EXPECT_EQ(ext_fill_XML_rapport((dir / "other.tif").c_str(), &record, 10, 10), -1);
    EXPECT_EQ(ext_fill_XML_rapport((dir / "absent.tif").c_str(), &record, 10, 10), -1);
}

TEST(TiffRead, PagesAndFileTests)
{
    qeltest::TempDir dir;
    Spec s = spec(2, 1, 1, PHOTOMETRIC_MINISWHITE, {0x80});
    s.directories = 2;
    const std::string two = write(dir / "two.tif", s);
    // Pages count from 0, so a file of two directories has pages 0 and 1, and 2 is the first one
    // refused.
    VipsImage* second = read(two, 1);
    ASSERT_NE(second, nullptr);
    g_object_unref(second);
    EXPECT_EQ(read(two, 2), nullptr);
    EXPECT_NE(imagetest::TakeVipsError().find("TIFF file does not contain page 2"), std::string::npos);
    // A number this large gets a message of its own, different from that for a page the file
    // lacks.
    EXPECT_EQ(read(two, 1001), nullptr);
    EXPECT_NE(imagetest::TakeVipsError().find("bad page number 1001"), std::string::npos);
    EXPECT_EQ(read(dir / "absent.tif"), nullptr);
    EXPECT_NE(imagetest::TakeVipsError().find("for input"), std::string::npos);

    EXPECT_EQ(qelvips__istiffpyramid(two.c_str()), 0);
    // Two directories were not taken for a pyramid, three are.
    s.directories = 3;
    EXPECT_EQ(qelvips__istiffpyramid(write(dir / "three.tif", s).c_str()), 1);
    EXPECT_EQ(qelvips__istiffonebit(two.c_str()), 1);
    EXPECT_EQ(qelvips__istiff(two.c_str()), 1);
    EXPECT_EQ(qelvips__istiff(dir.write("text.tif", "MZ not a tiff").c_str()), 0);
    // The two byte-order letters are enough for this test, so a yes does not promise that the file
    // can be opened. "MZ" above shares only the first letter.
    EXPECT_EQ(qelvips__istiff(dir.write("mm.tif", "MM").c_str()), 1);
    EXPECT_EQ(qelvips__istifftiled((dir / "absent.tif").c_str()), 0);
    // The file tests must leave no message behind, even for an absent file. This relies on each
    // error above having been taken out of the buffer.
    EXPECT_STREQ(vips_error_buffer(), "");
}

// The first directory's next-directory offset of a little-endian classic
// TIFF, so that the chain can be made to loop.
void pointDirectoryAt(const std::string& path, bool toItself)
{
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    uint8_t head[8];
    f.read(reinterpret_cast<char*>(head), 8);
    // Bytes 4 to 7 of the header hold the first directory's offset, low byte first.
    const uint32_t ifd = head[4] | head[5] << 8 | head[6] << 16 | uint32_t(head[7]) << 24;
    f.seekg(ifd);
    uint8_t count[2];
    f.read(reinterpret_cast<char*>(count), 2);
    // A directory is a two-byte count, 12 bytes per entry and then the next offset. One at 100
    // with 12 entries has that field at 100 + 2 + 144 = 246.
    const uint32_t next = ifd + 2 + 12 * (count[0] | count[1] << 8);
    // The seek is also what lets the stream change from reading to writing, which an fstream does
    // not allow without one.
    f.seekp(next);
    const uint32_t target = toItself ? ifd : 8;
    // Writes the host's byte order, which matches the file only on a little-endian machine.
    f.write(reinterpret_cast<const char*>(&target), 4);
}

TEST(TiffRead, DirectoriesThatLoopAreRefused)
{
    qeltest::TempDir dir;
    const std::string path = write(dir / "loop.tif", spec(2, 1, 8, PHOTOMETRIC_MINISBLACK, {1, 2}));
    pointDirectoryAt(path, true);
    // The first page does not depend on the chain and must stay readable.
    VipsImage* first = read(path);
    ASSERT_NE(first, nullptr);
    g_object_unref(first);
    EXPECT_EQ(read(path, 1), nullptr);
    // Counting steps round the loop would arrive at page 1000 as if it existed, so the reader has
    // to notice the repeated directory.
    EXPECT_EQ(read(path, 1000), nullptr);
    imagetest::TakeVipsError();
    // Following the loop would count three directories and more and report a pyramid.
    EXPECT_EQ(qelvips__istiffpyramid(path.c_str()), 0);
    vips_error_clear();
}

TEST(TiffRead, RefusesWhatItCannotRead)
{
    qeltest::TempDir dir;
    Spec bigPalette = spec(1, 1, 16, PHOTOMETRIC_PALETTE, {0, 0});
    // The map is complete, 65536 entries for each of three channels, so the refusal comes from the
    // depth and not from a missing map.
    bigPalette.colormap.assign(3 * 65536, 0);
    Spec shortLab = spec(1, 2, 8, PHOTOMETRIC_CIELAB, {0, 0});
    Spec separated32 = spec(1, 4, 32, PHOTOMETRIC_SEPARATED, Bytes(16, 0));
    Spec yellow = spec(1, 1, 8, 32844, {0});
    Spec rgb32 = spec(1, 2, 32, PHOTOMETRIC_RGB, Bytes(8, 0));
    rgb32.sampleFormat = SAMPLEFORMAT_IEEEFP;
    // Unsigned 32-bit RGB is drawn at 16 bits; signed RGB of any depth is not.
    Spec rgbInt32 = spec(1, 3, 32, PHOTOMETRIC_RGB, Bytes(12, 0));
    rgbInt32.sampleFormat = SAMPLEFORMAT_INT;
    const std::pair<Spec, const char*> cases[] = {
        {bigPalette, "16 bits per sample palette image not supported"},
        {shortLab, "not supported for LAB image"},
        {separated32, "unsupported depth 32 for separated image"},
        {yellow, "unknown photometric interpretation 32844"},
        {rgb32, "not supported for 32-bit RGB image"},
        {rgbInt32, "unsupported sample format 2 for rgb image"},
    };
    for (const auto& [s, message] : cases) {
        SCOPED_TRACE(message);
        // The null result alone could come from some other failure, so the message is checked as
        // well. It is matched as a part, which leaves the words around it free to change.
        EXPECT_EQ(read(write(dir / "bad.tif", s)), nullptr);
        EXPECT_NE(imagetest::TakeVipsError().find(message), std::string::npos);
    }
}

// A strip whose stored bytes are fewer than its lines need, and a huge
// declared width: the reader refuses or reads what is there, never past a
// buffer.
TEST(TiffRead, DamagedSizesAreCaughtBeforeAnyRead)
{
    qeltest::TempDir dir;
    Spec s = spec(64, 1, 8, PHOTOMETRIC_MINISBLACK, Bytes(64 * 8, 9));
    s.height = 8;
    s.rowsPerStrip = 8;
    const std::string path = write(dir / "cut.tif", s);
    // Cut the file inside the strip's pixels.
    std::string bytes = qeltest::TempDir::read(path);
    const std::string cut = dir.write("cut2.tif", bytes);
    {
        // Opening the copy first shows that it is a valid TIFF before the cut. It is closed again
        // so that no handle is open while the file is resized.
        TIFF* tif = TIFFOpen(cut.c_str(), "r+");
        ASSERT_NE(tif, nullptr);
        TIFFClose(tif);
    }
    std::filesystem::resize_file(cut, 8 + 100);
    VipsImage* image = read(cut);
    // A refusal at the open is accepted. If the open succeeds, reading the pixels has to fail
    // instead.
    if (image) {
        VipsImage* copy = nullptr;
        // vips_copy reads no pixels yet. They are fetched by the write to memory, so that is where
        // the failure is expected.
        EXPECT_NE(vips_copy(image, &copy, nullptr) == 0 && vips_image_write_to_memory(copy, nullptr) != nullptr,
                  false);
        if (copy)
            g_object_unref(copy);
        g_object_unref(image);
    }
    vips_error_clear();

    Spec wide = spec(1, 1, 8, PHOTOMETRIC_MINISBLACK, {0});
    const std::string widePath = write(dir / "wide.tif", wide);
    {
        TIFF* tif = TIFFOpen(widePath.c_str(), "r+");
        ASSERT_NE(tif, nullptr);
        // 2147483632 still fits a signed 32-bit width, so a plain overflow check on the width does
        // not catch it. The file holds a single pixel byte.
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(0x7FFFFFF0));
        TIFFRewriteDirectory(tif);
        TIFFClose(tif);
    }
    EXPECT_EQ(read(widePath), nullptr);
    vips_error_clear();

    // A strip that lies beyond the end of the file is refused at the open:
    // the byte count of a one-strip file (little-endian, inline value) grown.
    // (libtiff mends a single uncompressed strip's count itself.)
    Spec one = spec(64, 1, 8, PHOTOMETRIC_MINISBLACK, Bytes(64 * 8, 9));
    one.height = 8;
    one.rowsPerStrip = 8;
    one.compression = COMPRESSION_LZW;
    bytes = qeltest::TempDir::read(write(dir / "one.tif", one));
    // The count becomes 16777215, far more than the file holds. The check is fatal, because an
    // unpatched file would simply open and the test would no longer be about the size.
    ASSERT_TRUE(qeltest::SetOneStripByteCount(bytes, 0x00FFFFFF));
    EXPECT_EQ(read(dir.write("beyond.tif", bytes)), nullptr);
    const std::string beyond = imagetest::TakeVipsError();
    EXPECT_NE(beyond.find("image data beyond the end of the file"), std::string::npos);
    // The message must also name the file, so that a user can tell which one is damaged.
    EXPECT_NE(beyond.find("beyond.tif"), std::string::npos) << beyond;
    vips_error_clear();
}

} // namespace
