// The writers' option texts and the choice of writer by extension.

#include "NRipWriterOptions.h"

#include "QelTiffFormat.h"

#include <strings.h>

#include <tuple>

namespace ripexport {

namespace {

// The largest tile the TIFF writer takes, in pixels a side.
constexpr long kMaxTiffTile = 1000000;

bool is(const std::string& text, const char* word)
{
    // Compares whole words, so "tif" does not match "tiff" and callers list each spelling.
    return ::strcasecmp(text.c_str(), word) == 0;
}

std::string lower(std::string text)
{
    // Changes the ASCII letters A to Z alone, so the result does not depend on the locale and
    // other bytes stay as they are.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

} // namespace

// Expects the extension without its dot: ".tif" matches nothing and gives kNone.
TWriter WriterFor(const std::string& extension)
{
    if (is(extension, "tif") || is(extension, "tiff"))
        return TWriter::kTiff;
    if (is(extension, "jpg") || is(extension, "jpeg"))
        return TWriter::kJpeg;
    if (is(extension, "png"))
        return TWriter::kPng;
    if (is(extension, "v") || is(extension, "vips"))
        return TWriter::kVips;
    if (is(extension, "ppm"))
        return TWriter::kPpm;
    if (is(extension, "psd") || is(extension, "psb"))
        return TWriter::kPsd;
    return TWriter::kNone;
}

std::string TiffCompression(const std::string& compressionType)
{
    return compressionType.empty() ? "none" : lower(compressionType);
}

std::string TiffCompressionRefusal(const std::string& compressionType, const std::string& format)
{
    // Tests the same lower-case text that TiffOptions writes, so "LZW" is judged as "lzw" and an
    // empty type as "none".
    if (qelvips::TiffCompressionTaken(TiffCompression(compressionType)))
        return {};
    std::string modes;
    // The list of modes ends with a null pointer.
    for (const char* const* mode = qelvips::TiffCompressionModes(); *mode; ++mode)
        modes += (modes.empty() ? "" : ", ") + std::string(*mode);
    return "Output OutputEncodingOptions CompressionType " + compressionType + " is none of the values a " +
           format + " file may take (" + modes +
           "; lzw and deflate may carry \":\" and a predictor, jpeg \":\" and a quality)";
}

std::string TiffTileRefusal(const std::string& tileWidth, const std::string& tileHeight, bool* heightRefused)
{
    // A whole number as written, blanks around it aside, 0 for none, as the
    // engine reads it; -1 for any other text or one past the largest size.
    const auto size = [](const std::string& text) -> long {
        // Text that is empty or all blanks counts as 0, which asks for strips.
        const size_t first = text.find_first_not_of(" \t\r\n");
        if (first == std::string::npos)
            return 0;
        const size_t last = text.find_last_not_of(" \t\r\n");
        long value = 0;
        for (size_t i = first; i <= last; ++i) {
            // Testing `value` before it grows keeps it from overflowing: it is at most 1000000
            // here, so the next step gives at most 10000009. A number just past the limit, such as
            // 1000016, can still be returned and is refused by the range test below. A sign or an
            // inner blank gives -1.
            if (text[i] < '0' || text[i] > '9' || value > kMaxTiffTile)
                return -1;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const long width = size(tileWidth), height = size(tileHeight);
    // Strips: a size of 0 leaves the other unread.
    if (width == 0 || height == 0)
        return {};
    // The width is tested first, so it is the one named when both are wrong. 256 passes; 24 fails
    // because 24 % 16 is 8. A -1 from `size` fails the lower bound.
    for (const auto& [name, text, value] :
         {std::tuple{"TileWidth", &tileWidth, width}, std::tuple{"TileHeight", &tileHeight, height}})
        if (value < 16 || value > kMaxTiffTile || value % 16 != 0) {
            // Written only on a refusal; when both sizes pass, the caller's value stays as it was.
            if (heightRefused)
                *heightRefused = text == &tileHeight;
            return std::string("Output OutputEncodingOptions ") + name + " " + *text +
                   " is no size of a TIFF file's tiles (a whole number of pixels from 16 to " +
                   std::to_string(kMaxTiffTile) + " in steps of 16, or 0 for a file in strips)";
        }
    return {};
}

std::string TiffOptions(const TTiffSettings& s)
{
    const std::string compression = TiffCompression(s.compressionType);
    bool tiled = false;
    bool pyramid = false;
    int32_t width = 128;
    int32_t height = 128;
    // A pyramid is always tiled, at 128 by 128 unless sizes are given.
    if (is(s.extraParams, "pyramid")) {
        pyramid = true;
        tiled = true;
    }
    // A width alone does not turn tiles on: 256 with no height gives "strip", but together with
    // "pyramid" it gives "tile:256x128".
    if (s.tileWidth != 0) {
        width = s.tileWidth;
        if (s.tileHeight != 0) {
            height = s.tileHeight;
            tiled = true;
        }
    }
    const std::string layout =
        tiled ? "tile:" + std::to_string(width) + "x" + std::to_string(height) : std::string("strip");
    // Stays empty for other depths, 8 and 16 included.
    std::string bits;
    if (s.bits == 1)
        bits = "onebit";
    else if (s.bits == 2)
        bits = "twobit";
    else if (s.bits == 4)
        bits = "fourbit";
    // Any text other than "Macintosh", an empty one too, gives the IBM PC order.
    const std::string order = is(s.byteOrder, "Macintosh") ? "Encoded Macintosh" : "Encoded IBM PC";
    std::string photometric;
    if (is(s.photometric, "MinIsWhite"))
        photometric = "0";
    else if (is(s.photometric, "MinIsBlack"))
        photometric = "1";
    // Classic TIFF offsets are 32 bits and reach 4 GiB. A page of 40000 x 30000 pixels with 4
    // bands of 8 bits has 38.4 billion bits, above 2^35 (about 34.36 billion), and gets "8"; 30000
    // x 30000 has 28.8 billion and does not. The shift needs the 64-bit type.
    const bool big = s.dataBits >= (uint64_t(1) << 35);
    // Fields are found by position, so an empty one must keep its comma. With lzw, 8 bits and
    // nothing else set the text is "lzw,strip,,,,,Encoded IBM PC,,,,": ten commas, eleven fields.
    return compression + "," + layout + "," + (pyramid ? "pyramid" : "") + "," + bits + ",,," + order + "," +
           (s.split ? "split" : "") + "," + (big ? "8" : "") + ",," + photometric;
}

std::string JpegQuality(int32_t compressionValue)
{
    // 0 stands for "not set" and gives 75; any other value is passed on as it is.
    return std::to_string(compressionValue != 0 ? compressionValue : 75);
}

int32_t PngLevel(int32_t compressionValue)
{
    const int32_t v = compressionValue != 0 ? compressionValue : 60;
    const int32_t level = v / 10 - 1;
    // Integer division drops the last digit: 25 gives 1, and 1 to 19 all end at 0, where the floor
    // catches the -1 that values below 10 would give.
    return level < 0 ? 0 : level;
}

} // namespace ripexport
