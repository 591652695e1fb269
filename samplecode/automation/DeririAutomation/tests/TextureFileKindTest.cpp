#include "TextureFileKind.h"

#include "TempDir.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

bool indexed(const std::string& b)
{
    return TextureFileKind::IsIndexedImage(reinterpret_cast<const unsigned char*>(b.data()), b.size());
}

// A PNG's first 26 bytes with the colour type given.
std::string png(unsigned char colourType)
{
    std::string b = "\x89PNG\r\n\x1A\n";
    b += std::string("\0\0\0\x0D", 4) + "IHDR" + std::string("\0\0\0\x10\0\0\0\x10", 8) + "\x08";
    b += char(colourType);
    return b;
}

TEST(TextureFileKind, OnlyAPalettePNGIsIndexed)
{
    EXPECT_TRUE(indexed(png(3)));
    for (unsigned char type : {0, 2, 4, 6})
        EXPECT_FALSE(indexed(png(type))) << int(type);
    EXPECT_FALSE(indexed(png(3).substr(0, 25)));       // too short to tell
    EXPECT_FALSE(indexed("II*\0" + png(3).substr(4))); // neither a PNG nor a TIFF
    EXPECT_FALSE(TextureFileKind::IsIndexedImageFile("/nowhere/at/all.png"));
}

// Writes a 4 x 2 TIFF of the photometric interpretation through libtiff,
// as other programs write them: 8-bit, one sample (three for RGB).
void writeTIFF(const std::string& path, uint16_t photometric, const char* mode)
{
    TIFF* t = TIFFOpen(path.c_str(), mode);
    ASSERT_NE(t, nullptr);
    const uint16_t samples = photometric == PHOTOMETRIC_RGB ? 3 : 1;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 4u);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 2u);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    std::vector<uint16_t> r(256), g(256), b(256);
    for (int i = 0; i < 256; ++i)
        r[size_t(i)] = uint16_t(i * 257), g[size_t(i)] = uint16_t((255 - i) * 257), b[size_t(i)] = 0;
    if (photometric == PHOTOMETRIC_PALETTE)
        TIFFSetField(t, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
    std::vector<unsigned char> row(size_t(4 * samples), 7);
    for (uint32_t y = 0; y < 2; ++y)
        ASSERT_EQ(TIFFWriteScanline(t, row.data(), y, 0), 1);
    TIFFClose(t);
}

struct TIFFCase {
    uint16_t photometric;
    const char* mode; // libtiff's: byte order and classic or big
    bool indexed;
};

class TextureFileKindTIFF : public ::testing::TestWithParam<TIFFCase> {};

TEST_P(TextureFileKindTIFF, APaletteTIFFIsIndexedInEveryByteOrderAndForm)
{
    const TIFFCase& c = GetParam();
    qeltest::TempDir dir;
    const std::string path = (dir.path() / "texture.tif").string();
    writeTIFF(path, c.photometric, c.mode);
    EXPECT_EQ(TextureFileKind::IsIndexedImageFile(path), c.indexed);
}

INSTANTIATE_TEST_SUITE_P(Files, TextureFileKindTIFF,
                         ::testing::Values(TIFFCase{PHOTOMETRIC_PALETTE, "wl", true},
                                           TIFFCase{PHOTOMETRIC_PALETTE, "wb", true},
                                           TIFFCase{PHOTOMETRIC_PALETTE, "w8l", true},
                                           TIFFCase{PHOTOMETRIC_PALETTE, "w8b", true},
                                           TIFFCase{PHOTOMETRIC_MINISBLACK, "wl", false},
                                           TIFFCase{PHOTOMETRIC_RGB, "wb", false},
                                           TIFFCase{PHOTOMETRIC_RGB, "w8l", false}));

// A little-endian classic TIFF header and one directory with the entries
// given (tag, type, value), the directory at the offset given.
std::string tiffBytes(const std::vector<std::array<uint32_t, 3>>& entries, uint32_t at = 8)
{
    const auto put = [](std::string& b, uint64_t v, int n) {
        for (int i = 0; i < n; ++i)
            b += char((v >> (8 * i)) & 0xFF);
    };
    std::string b = "II*";
    b += '\0';
    put(b, at, 4);
    b.resize(std::max<size_t>(b.size(), at), '\0');
    put(b, entries.size(), 2);
    for (const auto& e : entries) {
        put(b, e[0], 2), put(b, e[1], 2), put(b, 1, 4), put(b, e[2], 4);
    }
    put(b, 0, 4);
    return b;
}

TEST(TextureFileKind, TIFFBytesAreReadOnlyWithinTheirSize)
{
    EXPECT_TRUE(indexed(tiffBytes({{256, 3, 4}, {262, 3, 3}})));
    EXPECT_TRUE(indexed(tiffBytes({{262, 4, 3}})));  // the value as a long
    EXPECT_FALSE(indexed(tiffBytes({{262, 3, 2}}))); // RGB
    EXPECT_FALSE(indexed(tiffBytes({{256, 3, 4}}))); // no photometric tag
    const std::string whole = tiffBytes({{262, 3, 3}});
    for (size_t cut = 0; cut < whole.size() - 4; ++cut) // the photometric entry cut off
        EXPECT_FALSE(indexed(whole.substr(0, cut))) << cut;
    std::string far = tiffBytes({{262, 3, 3}});
    far[4] = '\xFF', far[5] = '\xFF', far[6] = '\xFF', far[7] = '\x7F'; // a directory past the end
    EXPECT_FALSE(indexed(far));
    std::string many = tiffBytes({{262, 3, 3}});
    many[8] = '\xFF', many[9] = '\xFF'; // 65535 entries claimed, 1 present
    EXPECT_FALSE(indexed(many));
}

} // namespace
