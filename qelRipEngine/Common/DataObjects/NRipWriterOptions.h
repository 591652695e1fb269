#pragma once

// The option texts the engine hands the image engine's writers after a file
// path, built from a job's output settings, and the choice of writer by
// extension.
//
// TIFF: eleven comma-separated positional fields, in the order the TIFF
// writer reads them: compression (lower case, "none" when empty), layout
// ("strip", or "tile:WxH" with 128 for a size not set), "pyramid" or empty,
// "onebit"/"twobit"/"fourbit" for 1, 2 or 4 bits, two empty fields, the byte
// order ("Encoded IBM PC" or "Encoded Macintosh"), "split" or empty, "8" for
// BigTIFF or empty, an empty description and the photometric code ("0" for
// MinIsWhite, "1" for MinIsBlack, else empty). BigTIFF is chosen from 2^35
// bits of pixel data (4 GiB) on.
//
// JPEG: the quality, 75 unless a compression value is set. PNG: the level
// from a compression value v (60 when 0): v / 10 - 1, at least 0; so 60
// gives 5 and 100 gives 9.

#include <cstdint>
#include <string>

namespace ripexport {

enum class TWriter { kNone, kTiff, kJpeg, kPng, kVips, kPpm, kPsd };

// The writer of an extension (any case; "v"/"vips", "ppm", "tif"/"tiff",
// "jpg"/"jpeg", "png", "psd"/"psb"); kNone for any other.
TWriter WriterFor(const std::string& extension);

struct TTiffSettings {
    std::string compressionType;
    int32_t tileWidth = 0;
    int32_t tileHeight = 0;
    std::string extraParams;
    std::string byteOrder;
    int32_t bits = 8;
    bool split = false;
    // Pixel data in bits: width x height x bands x bits per band.
    uint64_t dataBits = 0;
    std::string photometric;
};

// Whether the writer holds every channel of a page of `bands` channels of
// the libvips interpretation `interpretation`: "" when it does, else the
// refusal naming the format, the page's channels and the formats that hold
// them. TIFF, PSD, PSB and the engine's own format hold any page; PNG grey,
// grey and alpha, RGB or RGBA; JPEG grey, RGB or CMYK; PPM grey or RGB. A
// page of one channel is grey to every writer. `page` names
// the page at the start of the text ("The page 2"), `file` the output as
// its user named it (none when empty) (NRipWriterChannels.cpp).
std::string ChannelsLost(TWriter writer, const std::string& extension, int interpretation, int bands,
                         const std::string& page, const std::string& file);
// Whether the writer holds a page of `bits` bits a channel: "" when it does
// (every writer 8 and 16 bits), else the refusal naming the page, its
// depth, the output `file` (as its user named it; none when empty), the
// format, the depths the format holds and what to write instead. Only TIFF
// holds 1, 2 and 4 bits: a page of one channel, RGB or CMYK, as its writer
// packs them (NRipWriterChannels.cpp).
std::string DepthLost(TWriter writer, const std::string& extension, int interpretation, int bands, int bits,
                      const std::string& page, const std::string& file);
// Whether the writer keeps a page's `bits` bits a channel: "" when it does,
// else the warning that the page is written at the depth it holds. JPEG
// holds 8 bits; a 16-bit page is written at 8 (NRipWriterChannels.cpp).
std::string DepthNarrowed(TWriter writer, const std::string& extension, int bits, const std::string& page);

// The compression field of the TIFF options: a CompressionType in lower
// case, "none" for an empty one.
std::string TiffCompression(const std::string& compressionType);
// "" when the TIFF writer takes `compressionType` (as TiffCompression
// writes it) for a file of `format`; else the refusal naming the value, the
// format and the modes the writer takes ("Output OutputEncodingOptions
// CompressionType bogus is none of the values a tif file may take (none,
// ...)").
std::string TiffCompressionRefusal(const std::string& compressionType, const std::string& format);
// "" when a TileWidth and a TileHeight, as written, ask the TIFF writer for
// tiles it can write (each a whole number: 0, which writes strips, or a
// multiple of 16 from 16 to 1000000 pixels); else the refusal naming the
// first value it cannot take ("Output OutputEncodingOptions TileWidth 24 is
// no size of a TIFF file's tiles (...)"). The writer makes tiles only of a
// pair of sizes that are both not 0. `heightRefused`, when given, tells
// whether the value refused is the height.
std::string TiffTileRefusal(const std::string& tileWidth, const std::string& tileHeight,
                            bool* heightRefused = nullptr);
// The text after the path and its ":".
std::string TiffOptions(const TTiffSettings& settings);
// The quality as text.
std::string JpegQuality(int32_t compressionValue);
// The zlib level.
int32_t PngLevel(int32_t compressionValue);

} // namespace ripexport
