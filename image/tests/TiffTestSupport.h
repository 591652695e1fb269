// TIFF files made for the tests with libtiff, and their reading back.
#pragma once

#include "ImageTestSupport.h"

#include <tiffio.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tifftest {

using Bytes = std::vector<uint8_t>;

// Describes one test file for write(): a field marked as not written leaves its tag out, so a
// reader's handling of a missing tag can be tested. The pixels must hold height lines of
// lineBytes() bytes, since the writer copies them without a size check, and samples wider than a
// byte are in the machine's own order even when bigEndian is set, because libtiff swaps them on
// the way out.
struct Spec {
    uint32_t width = 2;
    uint32_t height = 1;
    uint16_t samples = 1;
    uint16_t bits = 8;
    uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    uint16_t sampleFormat = 0;  // 0: not written
    uint16_t inkSet = 0;        // 0: not written
    uint16_t compression = COMPRESSION_NONE;
    uint16_t predictor = 0; // 0: not written
    std::vector<uint16_t> extraSamples;
    std::vector<uint16_t> colormap; // red, green, blue maps of 2^bits entries each
    bool tiled = false;
    uint32_t tileWidth = 16;
    uint32_t tileHeight = 16;
    uint32_t rowsPerStrip = 0; // 0: not written
    bool resolution = false;
    uint16_t unit = RESUNIT_INCH;
    float xres = 72;
    float yres = 72;
    Bytes photoshop;
    Bytes repeatTag; // Vodiv tag 33333, as bytes
    Bytes pixels;    // lines of ceil(width x samples x bits / 8) bytes
    int directories = 1;
    bool bigEndian = false; // "MM" byte order
};

// Lines are padded to a whole byte: 301 one-bit pixels give (301 + 7) / 8 = 38 bytes. The cast
// makes the product size_t before anything is multiplied.
inline size_t lineBytes(const Spec& s)
{
    return (size_t(s.width) * s.samples * s.bits + 7) / 8;
}

// Writes one whole page, tags first and then pixels, through a handle that write() opened. The tag
// order matters, because libtiff checks or sizes some tags by those set before them.
inline void writeDirectory(TIFF* tif, const Spec& s)
{
    static const TIFFFieldInfo repeatField[] = {
        {33333, TIFF_VARIABLE2, TIFF_VARIABLE2, TIFF_BYTE, FIELD_CUSTOM, 1, 1, const_cast<char*>("VodivRepeat")}};
    // libtiff refuses to set a tag it has no definition for, so this one is registered first. Each
    // new directory starts from libtiff's standard tag table, which is why it is done again for
    // each page.
    TIFFMergeFieldInfo(tif, repeatField, 1);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, s.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, s.height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, s.samples);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, s.bits);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, s.photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, s.compression);
    // The predictor tag belongs to the codec and is known only once the compression has been set,
    // so it has to come after it.
    if (s.predictor)
        TIFFSetField(tif, TIFFTAG_PREDICTOR, s.predictor);
    if (s.sampleFormat)
        TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, s.sampleFormat);
    if (s.inkSet)
        TIFFSetField(tif, TIFFTAG_INKSET, s.inkSet);
    if (!s.extraSamples.empty())
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(s.extraSamples.size()), s.extraSamples.data());
    if (!s.colormap.empty()) {
        // libtiff takes the length of each map from the bits per sample set above. At 8 bits n is
        // 256, so green starts at entry 256, blue at 512, and the vector needs 768 entries.
        const size_t n = size_t(1) << s.bits;
        TIFFSetField(tif, TIFFTAG_COLORMAP, s.colormap.data(), s.colormap.data() + n, s.colormap.data() + 2 * n);
    }
    if (s.resolution) {
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, s.unit);
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, s.xres);
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, s.yres);
    }
    // The count passes through a variadic call that reads 32 bits here, so the size_t has to be
    // cast.
    if (!s.photoshop.empty())
        TIFFSetField(tif, TIFFTAG_PHOTOSHOP, uint32_t(s.photoshop.size()), s.photoshop.data());
    if (!s.repeatTag.empty())
        TIFFSetField(tif, 33333, uint32_t(s.repeatTag.size()), s.repeatTag.data());
    const size_t line = lineBytes(s);
    if (s.tiled) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, s.tileWidth);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, s.tileHeight);
        const size_t pixelBits = size_t(s.samples) * s.bits;
        // The tile size is computed from the tags, so both tile dimensions must be set before
        // this.
        Bytes tile(size_t(TIFFTileSize(tif)), 0);
        const size_t tileLine = (size_t(s.tileWidth) * pixelBits + 7) / 8;
        for (uint32_t ty = 0; ty < s.height; ty += s.tileHeight)
            for (uint32_t tx = 0; tx < s.width; tx += s.tileWidth) {
                // Clearing for each tile leaves zeros beyond the right and bottom edges, and no
                // pixels of the tile before.
                std::fill(tile.begin(), tile.end(), 0);
                for (uint32_t y = 0; y < s.tileHeight && ty + y < s.height; ++y) {
                    // At the right edge only the pixels left are copied: a width of 301 with
                    // 32-pixel tiles ends with a tile at 288 that holds 13.
                    const uint32_t w = std::min(s.tileWidth, s.width - tx);
                    // The source offset is exact only if tx x pixelBits is a multiple of 8. TIFF
                    // tile widths are multiples of 16, so it holds even at one bit, where tx 288
                    // is byte 36.
                    std::memcpy(tile.data() + y * tileLine, s.pixels.data() + (ty + y) * line + tx * pixelBits / 8,
                                (w * pixelBits + 7) / 8);
                }
                EXPECT_GE(TIFFWriteTile(tif, tile.data(), tx, ty, 0, 0), 0);
            }
    } else {
        if (s.rowsPerStrip)
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, s.rowsPerStrip);
        // libtiff's predictor works on the line it is given.
        Bytes copy(line);
        for (uint32_t y = 0; y < s.height; ++y) {
            std::memcpy(copy.data(), s.pixels.data() + y * line, line);
            EXPECT_EQ(TIFFWriteScanline(tif, copy.data(), y, 0), 1);
        }
    }
    // This ends the page and leaves the handle with an empty directory, so nothing set here
    // carries over to the next one.
    TIFFWriteDirectory(tif);
}

inline std::string write(const std::string& path, const Spec& s)
{
    // In libtiff's modes "b" and "l" choose big-endian and little-endian byte order; "b" does not
    // mean binary.
    TIFF* tif = TIFFOpen(path.c_str(), s.bigEndian ? "wb" : "wl");
    EXPECT_NE(tif, nullptr);
    if (!tif)
        return path;
    for (int d = 0; d < s.directories; ++d)
        writeDirectory(tif, s);
    TIFFClose(tif);
    return path;
}

// The image of page 0 of the file through the reader; null on failure.
inline VipsImage* read(const std::string& path, int page = 0)
{
    // On success the caller owns the image and must unref it.
    VipsImage* out = vips_image_new();
    if (qelvips__tiff_read(path.c_str(), out, page)) {
        g_object_unref(out);
        return nullptr;
    }
    return out;
}

inline Bytes pixelsOf(VipsImage* image)
{
    return imagetest::PixelsOf(image);
}

// Takes the bytes as 16-bit samples in the machine's order; an odd last byte is dropped.
inline std::vector<uint16_t> shortsOf(VipsImage* image)
{
    const Bytes b = pixelsOf(image);
    std::vector<uint16_t> s(b.size() / 2);
    std::memcpy(s.data(), b.data(), s.size() * 2);
    return s;
}

// Empty when the field is missing, is not a blob or has no bytes. Asking for the type first keeps
// a missing field from leaving a message in the vips error buffer. The bytes are copied because
// the image owns the blob.
inline Bytes blobOf(VipsImage* image, const char* name)
{
    const void* data = nullptr;
    size_t length = 0;
    if (!vips_image_get_typeof(image, name) || vips_image_get_blob(image, name, &data, &length))
        return {};
    return Bytes(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + length);
}

// Reads the blob as 64-bit words in the machine's order and drops an incomplete last one: 20 bytes
// give 2 words.
inline std::vector<int64_t> channelMap(VipsImage* image)
{
    const Bytes b = blobOf(image, "photoshop-channel-map");
    std::vector<int64_t> words(b.size() / 8);
    std::memcpy(words.data(), b.data(), words.size() * 8);
    return words;
}

inline Bytes bytesOf(const std::vector<uint16_t>& shorts)
{
    Bytes b(shorts.size() * 2);
    std::memcpy(b.data(), shorts.data(), b.size());
    return b;
}

// The tags of the first directory of a file, and its first strip.
struct Tags {
    uint16_t samples = 0, bits = 0, photometric = 0, inkSet = 0, unit = 0, compression = 0, predictor = 0;
    uint16_t planar = 0, sampleFormat = 0;
    // The 99 stays when the file has no subfile tag, as 0 is a value the tag can really hold.
    uint32_t tileWidth = 0, tileHeight = 0, rows = 0, subfile = 99;
    float xres = 0;
    std::vector<uint16_t> extra;
    bool hasInkSet = false, hasSubfile = false, hasProfile = false, tiled = false, big = false;
    std::string description;
    std::string inkNames;
    Bytes photoshop;
    Bytes firstStrip;
};

inline Tags tagsOf(const std::string& path)
{
    Tags t;
    // Without the "c" mode libtiff may present one large uncompressed strip as several smaller
    // ones, and rows and firstStrip then follow those.
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    EXPECT_NE(tif, nullptr);
    if (!tif)
        return t;
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &t.samples);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &t.bits);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &t.photometric);
    t.hasInkSet = TIFFGetField(tif, TIFFTAG_INKSET, &t.inkSet);
    TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &t.unit);
    TIFFGetField(tif, TIFFTAG_XRESOLUTION, &t.xres);
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &t.tileWidth);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &t.tileHeight);
    TIFFGetField(tif, TIFFTAG_ROWSPERSTRIP, &t.rows);
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &t.compression);
    TIFFGetField(tif, TIFFTAG_PREDICTOR, &t.predictor);
    // The defaulted calls fill in the standard's value for an absent tag, so these two fields
    // cannot tell whether it was written.
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &t.planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &t.sampleFormat);
    char* text = nullptr;
    if (TIFFGetField(tif, TIFFTAG_IMAGEDESCRIPTION, &text))
        t.description = text;
    t.tiled = TIFFIsTiled(tif);
    t.big = TIFFIsBigTIFF(tif);
    t.hasSubfile = TIFFGetField(tif, TIFFTAG_SUBFILETYPE, &t.subfile);
    uint16_t count = 0;
    uint16_t* values = nullptr;
    // The array belongs to the handle, so it is copied before TIFFClose.
    if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &values))
        t.extra.assign(values, values + count);
    char* names = nullptr;
    if (TIFFGetField(tif, TIFFTAG_INKNAMES, &names) && names) {
        // The names lie one after another, each ended by a zero byte, and the ink count says where
        // to stop. The zeros are kept: "Cyan" and "Orange" give 5 + 7 = 12 bytes.
        uint16_t inks = 0;
        TIFFGetField(tif, TIFFTAG_NUMBEROFINKS, &inks);
        const char* p = names;
        for (int i = 0; i < inks; ++i) {
            t.inkNames.append(p);
            t.inkNames.push_back('\0');
            p += std::strlen(p) + 1;
        }
    }
    uint32_t length = 0;
    void* data = nullptr;
    t.hasProfile = TIFFGetField(tif, TIFFTAG_ICCPROFILE, &length, &data);
    if (TIFFGetField(tif, TIFFTAG_PHOTOSHOP, &length, &data))
        t.photoshop.assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + length);
    // The strip is stored decoded; for a tiled file firstStrip stays empty.
    if (!TIFFIsTiled(tif)) {
        t.firstStrip.resize(size_t(TIFFStripSize(tif)));
        TIFFReadEncodedStrip(tif, 0, t.firstStrip.data(), tmsize_t(t.firstStrip.size()));
    }
    TIFFClose(tif);
    return t;
}

} // namespace tifftest
