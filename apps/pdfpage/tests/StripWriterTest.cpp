// The strip writer writes the file libtiff's own scanline writes give, byte
// for byte, on random and on flat pages, for any worker count, strip height
// and page height; a producer that fails stops the writing.

#include "StripWriter.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

struct Layout {
    uint32_t width, height, rowsPerStrip;
    uint16_t samples, compression, predictor;
};

void setTags(TIFF* tif, const Layout& l)
{
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, l.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, l.height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, l.samples);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(l.samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(tif, TIFFTAG_COMPRESSION, l.compression);
    if (l.predictor != 1)
        TIFFSetField(tif, TIFFTAG_PREDICTOR, l.predictor);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, l.rowsPerStrip);
}

// Random rows, or rows of long runs (what a rendered page mostly holds).
std::vector<uint8_t> page(const Layout& l, bool flat)
{
    std::vector<uint8_t> pixels(size_t(l.width) * l.height * l.samples);
    std::mt19937 random(l.width * 31 + l.height);
    for (size_t i = 0; i < pixels.size(); i++)
        pixels[i] = flat ? uint8_t((i / 977) * 41) : uint8_t(random());
    return pixels;
}

std::string scanlineFile(const qeltest::TempDir& dir, const Layout& l, const std::vector<uint8_t>& pixels)
{
    const std::string path = dir / "scanlines.tif";
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    setTags(tif, l);
    const size_t row = size_t(l.width) * l.samples;
    // libtiff's predictor works in place: each row from a copy.
    std::vector<uint8_t> line(row);
    for (uint32_t y = 0; y < l.height; y++) {
        std::copy(&pixels[y * row], &pixels[y * row] + row, line.data());
        EXPECT_EQ(TIFFWriteScanline(tif, line.data(), y, 0), 1);
    }
    TIFFClose(tif);
    return qeltest::TempDir::read(path);
}

std::string stripFile(const qeltest::TempDir& dir, const Layout& l, const std::vector<uint8_t>& pixels,
                      unsigned threads)
{
    const std::string path = dir / "strips.tif";
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    setTags(tif, l);
    const size_t row = size_t(l.width) * l.samples;
    const bool ok = WriteStrips(
        tif,
        [&](uint32_t y, uint32_t rows, uint8_t* into) {
            EXPECT_LE(y + rows, l.height);
            std::copy(&pixels[y * row], &pixels[y * row] + rows * row, into);
            return true;
        },
        threads);
    EXPECT_TRUE(ok);
    TIFFClose(tif);
    return qeltest::TempDir::read(path);
}

} // namespace

TEST(StripWriter, WritesTheFileOfScanlineWrites)
{
    const Layout layouts[] = {
        // Several batches, the last partly filled; LZW as the program writes.
        {1500, 3001, 64, 3, COMPRESSION_LZW, 1},
        // One-row strips, more strips than a group holds.
        {700, 900, 1, 3, COMPRESSION_LZW, 1},
        // A strip higher than the page, grey, with the predictor.
        {300, 40, 64, 1, COMPRESSION_LZW, 2},
        // Deflate and no compression.
        {1024, 2500, 16, 3, COMPRESSION_ADOBE_DEFLATE, 2},
        {513, 1200, 7, 3, COMPRESSION_NONE, 1},
    };
    qeltest::TempDir dir;
    for (const Layout& l : layouts)
        for (bool flat : {false, true}) {
            const std::vector<uint8_t> pixels = page(l, flat);
            const std::string expected = scanlineFile(dir, l, pixels);
            for (unsigned threads : {1u, 3u, 8u})
                EXPECT_EQ(stripFile(dir, l, pixels, threads), expected)
                    << l.width << " x " << l.height << ", " << l.rowsPerStrip << " rows a strip, "
                    << (flat ? "flat" : "random") << ", " << threads << " threads";
        }
}

TEST(StripWriter, AFailingProducerStopsTheWriting)
{
    qeltest::TempDir dir;
    const Layout l{2000, 4000, 64, 3, COMPRESSION_LZW, 1};
    TIFF* tif = TIFFOpen((dir / "failed.tif").c_str(), "w");
    setTags(tif, l);
    uint32_t calls = 0, last = 0;
    const bool ok = WriteStrips(
        tif,
        [&](uint32_t y, uint32_t, uint8_t*) {
            calls++;
            last = y;
            return y == 0;
        },
        4);
    TIFFClose(tif);
    EXPECT_FALSE(ok);
    EXPECT_EQ(calls, 2u);
    EXPECT_GT(last, 0u);
}
