#pragma once

// What libtiff reads from a TIFF the engine wrote: size, samples, bits,
// compression, tiles, resolution and byte order; `open` false when libtiff
// cannot open the file. And a plain TIFF of one colour for a test to read.

#include <tiffio.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace riptest {

struct TTiffFacts {
    bool open = false;
    uint32_t width = 0, height = 0, tileWidth = 0, tileHeight = 0;
    uint16_t samples = 0, bits = 0, compression = 0, unit = 0;
    float xres = 0;
    bool tiled = false, bigEndian = false;
    double Dpi() const { return unit == RESUNIT_CENTIMETER ? xres * 2.54 : xres; }
};

inline TTiffFacts ReadTiff(const std::filesystem::path& path)
{
    TTiffFacts f;
    TIFFSetWarningHandler(nullptr);
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (!tiff)
        return f;
    f.open = true;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &f.width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &f.height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &f.samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &f.bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &f.compression);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &f.unit);
    TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &f.xres);
    f.tiled = TIFFIsTiled(tiff);
    if (f.tiled) {
        TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &f.tileWidth);
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &f.tileHeight);
    }
    f.bigEndian = TIFFIsBigEndian(tiff);
    TIFFClose(tiff);
    return f;
}

// An 8-bit RGB TIFF of `width` x `height` pixels at 72 dpi, all `rgb`;
// false when libtiff cannot write it.
inline bool WriteRgbTiff(const std::filesystem::path& path, uint32_t width, uint32_t height,
                         std::array<int, 3> rgb)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff)
        return false;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, 72.0);
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, 72.0);
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    std::vector<unsigned char> row(size_t(width) * 3);
    for (uint32_t x = 0; x < width; ++x)
        for (size_t c = 0; c < 3; ++c)
            row[x * 3 + c] = static_cast<unsigned char>(rgb[c]);
    bool written = true;
    for (uint32_t y = 0; y < height && written; ++y)
        written = TIFFWriteScanline(tiff, row.data(), y, 0) == 1;
    TIFFClose(tiff);
    return written;
}

} // namespace riptest
