#pragma once

// What libtiff reads from a TIFF the engine wrote: size, samples, bits,
// compression, tiles, resolution and byte order; `open` false when libtiff
// cannot open the file.

#include <tiffio.h>

#include <cstdint>
#include <filesystem>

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

} // namespace riptest
