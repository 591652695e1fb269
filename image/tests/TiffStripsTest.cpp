// Strip files on the paths a file conversion takes: the writer's whole-strip
// writes read back, through libtiff itself, as the samples the image held
// (inks complemented, levels packed) for every compression and for heights
// that end inside a strip; and the reader's sequential read gives the bytes
// of its random-access read, on 1 and 8 threads, for images taller than the
// few cache tiles it keeps.

#include "QelTiff.h"
#include "TempDir.h"
#include "TiffTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace tifftest;

// Random samples in long runs, as images have them, with some noise.
Bytes randomSamples(size_t count, unsigned seed, size_t sampleBytes = 1)
{
    Bytes b(count * sampleBytes);
    std::mt19937 random(seed);
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = random() % 5 == 0 ? uint8_t(random()) : uint8_t(i / 61);
    return b;
}

VipsImage* memoryImage(const Bytes& bytes, int width, int height, int bands, VipsBandFormat format,
                       VipsInterpretation interpretation)
{
    VipsImage* raw = vips_image_new_from_memory_copy(bytes.data(), bytes.size(), width, height, bands, format);
    VipsImage* out = nullptr;
    vips_copy(raw, &out, "interpretation", interpretation, nullptr);
    g_object_unref(raw);
    return out;
}

// Every line of the file's first directory, decoded by libtiff.
Bytes storedLines(const std::string& path)
{
    Bytes all;
    // Strips as stored: libtiff would cut uncompressed ones into smaller ones.
    TIFF* tif = TIFFOpen(path.c_str(), "rc");
    EXPECT_NE(tif, nullptr);
    if (!tif)
        return all;
    uint32_t height = 0, rows = 0;
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetField(tif, TIFFTAG_ROWSPERSTRIP, &rows);
    EXPECT_EQ(rows, 32u);
    Bytes line(size_t(TIFFScanlineSize64(tif)));
    for (uint32_t y = 0; y < height; ++y) {
        EXPECT_EQ(TIFFReadScanline(tif, line.data(), y, 0), 1);
        all.insert(all.end(), line.begin(), line.end());
    }
    TIFFClose(tif);
    return all;
}

} // namespace

TEST(TiffStrips, WholeStripWritesStoreTheImagesSamples)
{
    qeltest::TempDir dir;
    struct Compression {
        const char* name;
        int code, predictor;
    };
    const Compression compressions[] = {
        {"none", 0, 1}, {"deflate", 2, 2}, {"packbits", 3, 1}, {"lzw", 5, 2}, {"lzw", 5, 1}};
    const int width = 211;
    for (int height : {1, 31, 32, 33, 200})
        for (const Compression& c : compressions) {
            SCOPED_TRACE(testing::Message() << c.name << ", predictor " << c.predictor << ", " << height << " rows");
            // CMYK: the engine's no-ink 255 is stored as TIFF's 0.
            const Bytes cmyk = randomSamples(size_t(width) * height * 4, unsigned(height));
            VipsImage* image = memoryImage(cmyk, width, height, 4, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_CMYK);
            const std::string path = dir / "cmyk.tif";
            ASSERT_EQ(qelvips__tiff_write(image, path.c_str(), c.code, 75, c.predictor, 0, 72, 72, 128, 128, 0, 0,
                                          1, 0, 0, nullptr, -1),
                      0)
                << vips_error_buffer();
            g_object_unref(image);
            Bytes inverted = cmyk;
            for (uint8_t& v : inverted)
                v = uint8_t(255 - v);
            EXPECT_EQ(storedLines(path), inverted);

            // RGB 16 bits: stored as they are.
            const Bytes rgb = randomSamples(size_t(width) * height * 3, unsigned(height) + 7, 2);
            image = memoryImage(rgb, width, height, 3, VIPS_FORMAT_USHORT, VIPS_INTERPRETATION_RGB16);
            ASSERT_EQ(qelvips__tiff_write(image, path.c_str(), c.code, 75, c.predictor, 0, 72, 72, 128, 128, 0, 0,
                                          1, 0, 0, nullptr, -1),
                      0)
                << vips_error_buffer();
            g_object_unref(image);
            EXPECT_EQ(storedLines(path), rgb);
        }
    // One-bit levels of 13-pixel lines, MinIsBlack: each level a bit, most
    // significant first, each line from a new byte.
    const int height = 45;
    Bytes levels(size_t(13) * height);
    std::mt19937 random(3);
    for (uint8_t& v : levels)
        v = uint8_t(random() % 2);
    VipsImage* image = memoryImage(levels, 13, height, 1, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_B_W);
    const std::string path = dir / "levels.tif";
    ASSERT_EQ(qelvips__tiff_write(image, path.c_str(), 5, 75, 1, 0, 72, 72, 128, 128, 0, 1, 1, 0, 0, nullptr, 1), 0)
        << vips_error_buffer();
    g_object_unref(image);
    Bytes packed;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 13; x += 8) {
            uint8_t byte = 0;
            for (int b = 0; b < 8 && x + b < 13; ++b)
                byte |= uint8_t(levels[size_t(y) * 13 + x + b] << (7 - b));
            packed.push_back(byte);
        }
    EXPECT_EQ(storedLines(path), packed);
}

TEST(TiffStrips, ASequentialReadGivesTheBytesOfTheRandomRead)
{
    qeltest::TempDir dir;
    const int concurrency = vips_concurrency_get();
    struct Layout {
        uint16_t samples, bits, photometric, compression;
        uint32_t rowsPerStrip;
    };
    const Layout layouts[] = {
        {4, 8, PHOTOMETRIC_SEPARATED, COMPRESSION_ADOBE_DEFLATE, 128},
        {3, 8, PHOTOMETRIC_RGB, COMPRESSION_NONE, 1},
        {1, 16, PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW, 7},
        {3, 8, PHOTOMETRIC_RGB, COMPRESSION_PACKBITS, 64},
    };
    for (const Layout& l : layouts) {
        Spec s;
        s.width = 333;
        s.height = 2111;
        s.samples = l.samples;
        s.bits = l.bits;
        s.photometric = l.photometric;
        s.compression = l.compression;
        s.rowsPerStrip = l.rowsPerStrip;
        s.pixels = randomSamples(lineBytes(s) * s.height, l.rowsPerStrip);
        const std::string path = write(dir / "strips.tif", s);
        VipsImage* random = read(path);
        ASSERT_NE(random, nullptr) << vips_error_buffer();
        const Bytes expected = pixelsOf(random);
        g_object_unref(random);
        for (int threads : {1, 8}) {
            SCOPED_TRACE(testing::Message() << l.samples << " samples, " << l.bits << " bits, compression "
                                            << l.compression << ", " << l.rowsPerStrip << " rows a strip, "
                                            << threads << " threads");
            vips_concurrency_set(threads);
            VipsImage* sequential = vips_image_new();
            ASSERT_EQ(qelvips::TiffReadSequential(path.c_str(), sequential, 0), 0) << vips_error_buffer();
            // Written to a file, as a conversion does: top to bottom.
            const std::string copy =
                dir / ("copy-" + std::to_string(l.rowsPerStrip) + "-" + std::to_string(threads) + ".v");
            ASSERT_EQ(vips_image_write_to_file(sequential, copy.c_str(), nullptr), 0) << vips_error_buffer();
            g_object_unref(sequential);
            VipsImage* back = vips_image_new_from_file(copy.c_str(), nullptr);
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(pixelsOf(back), expected);
            g_object_unref(back);
        }
    }
    vips_concurrency_set(concurrency);
}
