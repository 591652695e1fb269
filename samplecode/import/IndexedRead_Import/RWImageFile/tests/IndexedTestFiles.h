#pragma once

// Indexed TIFF and PSD files made for the tests straight from their layouts
// (libtiff for TIFF, the bytes for PSD), so that the readers are checked
// against files they did not write.

#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace indexedtest {

struct Image {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> indices; // one byte a pixel, row after row
    uint8_t red[256] = {}, green[256] = {}, blue[256] = {};
};

// A picture whose pixels use the given palette entries in bands.
inline Image Bands(uint32_t width, uint32_t height, const std::vector<uint8_t>& entries)
{
    Image image;
    image.width = width;
    image.height = height;
    image.indices.resize(size_t(width) * height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            image.indices[size_t(y) * width + x] = entries[(x + 2 * y) % entries.size()];
    for (int i = 0; i < 256; ++i) {
        image.red[i] = uint8_t(i);
        image.green[i] = uint8_t(255 - i);
        image.blue[i] = uint8_t((i * 7) & 0xff);
    }
    return image;
}

struct TiffOptions {
    uint16_t unit = RESUNIT_INCH;
    float resolution = 300;
    uint16_t compression = COMPRESSION_NONE;
    uint32_t rowsPerStrip = 3;
    // Added to each 16-bit colour map entry below its high byte.
    uint16_t lowBits = 0xAB;
    uint16_t depth = 8;
    // Python's imaging library leaves out SamplesPerPixel for a one-band
    // image and the resolution tags when it has no resolution.
    bool samplesTag = true;
    bool resolutionTags = true;
};

inline bool WriteTiff(const std::string& path, const Image& image, const TiffOptions& o = {})
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, image.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, image.height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, o.depth);
    if (o.samplesTag)
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, o.compression);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, o.rowsPerStrip);
    if (o.resolutionTags) {
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, o.resolution);
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, o.resolution);
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, o.unit);
    }
    const size_t entries = size_t(1) << o.depth;
    std::vector<uint16_t> r(entries), g(entries), b(entries);
    for (size_t i = 0; i < entries && i < 256; ++i) {
        r[i] = uint16_t(image.red[i] << 8 | o.lowBits);
        g[i] = uint16_t(image.green[i] << 8 | o.lowBits);
        b[i] = uint16_t(image.blue[i] << 8 | o.lowBits);
    }
    TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
    bool ok = true;
    const tmsize_t line = TIFFScanlineSize(tif);
    std::vector<uint8_t> row(static_cast<size_t>(line));
    for (uint32_t y = 0; y < image.height && ok; ++y) {
        if (o.depth == 8)
            std::copy_n(image.indices.begin() + std::ptrdiff_t(y) * image.width, image.width, row.begin());
        ok = TIFFWriteScanline(tif, row.data(), y, 0) == 1;
    }
    TIFFClose(tif);
    return ok;
}

inline void Put16(std::string& out, uint32_t v)
{
    out += char(v >> 8);
    out += char(v);
}

inline void Put32(std::string& out, uint32_t v)
{
    Put16(out, v >> 16);
    Put16(out, v & 0xffff);
}

// One resource block of the image resources section.
inline std::string ResourceBlock(uint16_t id, const std::string& data)
{
    std::string out = "8BIM";
    Put16(out, id);
    out += std::string("\0\0", 2); // empty name, padded
    Put32(out, uint32_t(data.size()));
    out += data;
    if (data.size() % 2)
        out += '\0';
    return out;
}

inline std::string ResolutionResource(double hres, double vres)
{
    std::string info;
    Put32(info, uint32_t(int32_t(hres * 65536)));
    Put16(info, 1);
    Put16(info, 1);
    Put32(info, uint32_t(int32_t(vres * 65536)));
    Put16(info, 1);
    Put16(info, 1);
    return ResourceBlock(1005, info);
}

// A PackBits row as the editor writes one: literals of at most 128 bytes.
inline std::string PackRow(const uint8_t* row, uint32_t length)
{
    std::string out;
    uint32_t i = 0;
    while (i < length) {
        uint32_t run = 1;
        while (i + run < length && run < 128 && row[i + run] == row[i])
            ++run;
        if (run >= 3) {
            out += char(1 - int(run));
            out += char(row[i]);
            i += run;
            continue;
        }
        uint32_t n = 0;
        while (i + n < length && n < 128) {
            if (i + n + 2 < length && row[i + n] == row[i + n + 1] && row[i + n] == row[i + n + 2])
                break;
            ++n;
        }
        out += char(n - 1);
        out.append(reinterpret_cast<const char*>(row + i), n);
        i += n;
    }
    return out;
}

// An 8-bit indexed file of the given planes (the palette of the first);
// without `resources` the resource section is empty.
inline std::string PsdPlanes(const std::vector<Image>& planes, bool packbits, const std::string& resources)
{
    const Image& image = planes.front();
    std::string out = "8BPS";
    Put16(out, 1);
    out += std::string(6, '\0');
    Put16(out, uint32_t(planes.size()));
    Put32(out, image.height);
    Put32(out, image.width);
    Put16(out, 8);
    Put16(out, 2); // indexed
    Put32(out, 768);
    out.append(reinterpret_cast<const char*>(image.red), 256);
    out.append(reinterpret_cast<const char*>(image.green), 256);
    out.append(reinterpret_cast<const char*>(image.blue), 256);
    Put32(out, uint32_t(resources.size()));
    out += resources;
    Put32(out, 0); // layers and masks
    Put16(out, packbits ? 1 : 0);
    std::string data;
    for (const Image& plane : planes)
        for (uint32_t y = 0; y < image.height; ++y) {
            const uint8_t* row = plane.indices.data() + size_t(y) * image.width;
            if (!packbits) {
                data.append(reinterpret_cast<const char*>(row), image.width);
                continue;
            }
            const std::string packed = PackRow(row, image.width);
            Put16(out, uint32_t(packed.size()));
            data += packed;
        }
    return out + data;
}

inline std::string PsdBytes(const Image& image, bool packbits, const std::string& resources)
{
    return PsdPlanes({image}, packbits, resources);
}

} // namespace indexedtest
