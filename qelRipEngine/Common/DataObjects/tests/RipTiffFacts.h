#pragma once

// What libtiff reads from a TIFF the engine wrote: size, samples, bits,
// compression, tiles, resolution and byte order; `open` false when libtiff
// cannot open the file. And the TIFFs of 8-bit samples a test reads: any
// samples, or a plain one of one colour.

#include <tiffio.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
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

// How an 8-bit contiguous TIFF at 72 dpi is laid out: its size, samples a
// pixel and their kind, and the extra samples among them (unspecified ones,
// a spot plate), whether its ink set says many inks and how many inks it
// names (0: no such tag), and whether it says its resolution at all.
struct TTiffLayout {
    uint32_t width = 0, height = 0;
    uint16_t samples = 3;
    uint16_t photometric = PHOTOMETRIC_RGB;
    uint16_t extraSamples = 0;
    bool multiInk = false;
    uint16_t numberOfInks = 0;
    bool resolution = true;
};

// A TIFF of `layout` whose sample c at (x, y) is sample(x, y, c); false when
// libtiff cannot write it.
inline bool WriteEightBitTiff(const std::filesystem::path& path, const TTiffLayout& layout,
                              const std::function<uint8_t(uint32_t x, uint32_t y, uint16_t c)>& sample)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff)
        return false;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, layout.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, layout.height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, layout.samples);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, layout.photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    if (layout.resolution) {
        TIFFSetField(tiff, TIFFTAG_XRESOLUTION, 72.0);
        TIFFSetField(tiff, TIFFTAG_YRESOLUTION, 72.0);
        TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    }
    if (layout.extraSamples > 0) {
        const std::vector<uint16_t> extra(layout.extraSamples, EXTRASAMPLE_UNSPECIFIED);
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, layout.extraSamples, extra.data());
    }
    if (layout.multiInk)
        TIFFSetField(tiff, TIFFTAG_INKSET, INKSET_MULTIINK);
    if (layout.numberOfInks > 0)
        TIFFSetField(tiff, TIFFTAG_NUMBEROFINKS, layout.numberOfInks);
    std::vector<uint8_t> row(size_t(layout.width) * layout.samples);
    bool written = true;
    for (uint32_t y = 0; y < layout.height && written; ++y) {
        for (uint32_t x = 0; x < layout.width; ++x)
            for (uint16_t c = 0; c < layout.samples; ++c)
                row[size_t(x) * layout.samples + c] = sample(x, y, c);
        written = TIFFWriteScanline(tiff, row.data(), y, 0) == 1;
    }
    TIFFClose(tiff);
    return written;
}

// An 8-bit RGB TIFF of `width` x `height` pixels at 72 dpi, all `rgb`;
// false when libtiff cannot write it.
inline bool WriteRgbTiff(const std::filesystem::path& path, uint32_t width, uint32_t height,
                         std::array<int, 3> rgb)
{
    return WriteEightBitTiff(path, {width, height},
                             [&](uint32_t, uint32_t, uint16_t c) { return uint8_t(rgb[c]); });
}

} // namespace riptest
