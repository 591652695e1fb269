/*
 * Converts between the bytes of a PUB file and separate host planes, one for bitmap, gray and
 * indexed images and three for the RGB types. The file's type picks the row layout; FileRowBytes
 * and HostRowBytes give the two row sizes that Read and Write step by. Rows are mirrored in both
 * directions. After the rows come the palette of an indexed image and an optional output record
 * that the header points to, so Write completes the header last.
 */
#include "UPubFile.h"

#include "NByteCursor.h"
#include "NException.h"

#include <algorithm>
#include <string>

namespace UPubFile {
namespace {
[[noreturn]] void Damaged(const std::string& what)
{
    throw QelDataFormatException("Damaged PUB file: " + what, NByteCursor::kErrEnded);
}

bool IsRGB(uint16_t type)
{
    return type == CPUB_Header::kRGB15 || type == CPUB_Header::kRGB32;
}

// Reverses the first `pixels` bits of a row in place.
void FlipRow1(uint8_t* row, uint32_t pixels)
{
    // Pixel 0 is the highest bit of the first byte.
    const auto bit = [row](uint32_t i) { return (row[i >> 3] >> (7 - (i & 7))) & 1u; };
    const auto put = [row](uint32_t i, unsigned v) {
        const uint8_t mask = uint8_t(0x80u >> (i & 7));
        row[i >> 3] = v ? (row[i >> 3] | mask) : (row[i >> 3] & ~mask);
    };
    // With 10 pixels, bits 0 and 9 up to 4 and 5 trade places and the padding bits 10 to 15 stay.
    // A width of 0 starts j at 0, so nothing wraps.
    for (uint32_t i = 0, j = pixels ? pixels - 1 : 0; i < j; ++i, --j) {
        const unsigned a = bit(i), b = bit(j);
        put(i, b);
        put(j, a);
    }
}
} // namespace

// Rows are packed without padding to a word: 10 pixels take 2 bytes as bitmap, 10 as gray or
// indexed, 20 as 15-bit and 40 as 32-bit. An unknown type gives 0, which a caller must rule out
// before dividing by it.
size_t FileRowBytes(uint16_t type, uint32_t w)
{
    switch (type) {
    case CPUB_Header::kBitmap:
        return (size_t(w) + 7) / 8;
    case CPUB_Header::kGray:
    case CPUB_Header::kIndexed:
        return w;
    case CPUB_Header::kRGB32:
        return 4 * size_t(w);
    case CPUB_Header::kRGB15:
        return 2 * size_t(w);
    default:
        return 0;
    }
}

// Bytes of one plane, so an RGB row counts one byte a pixel here.
size_t HostRowBytes(uint16_t type, uint32_t w)
{
    return type == CPUB_Header::kBitmap ? (size_t(w) + 7) / 8 : w;
}

TImage Read(const uint8_t* data, size_t size)
{
    NByteCursor file(data, size);
    TImage image;
    image.header.SetHeader(file.Take(kHeaderSize));
    const uint16_t type = image.header.FileType();
    image.rows = image.header.PixelX();
    image.pixels = image.header.PixelY();
    if (type > CPUB_Header::kRGB32)
        Damaged("unknown file type");
    if (image.rows == 0 || image.pixels == 0 || image.rows > kMaxSide || image.pixels > kMaxSide)
        Damaged("image size out of range");
    const size_t fileRow = FileRowBytes(type, image.pixels), hostRow = HostRowBytes(type, image.pixels);
    const uint32_t w = image.pixels;
    // Dividing avoids an overflowing product, and the test comes before the planes are allocated.
    // The palette is not counted here; Take checks for it later.
    if (file.Remaining() / fileRow < image.rows)
        Damaged("rows past the end");
    image.planes.assign(IsRGB(type) ? 3 : 1, std::vector<uint8_t>(size_t(image.rows) * hostRow));
    for (uint32_t r = 0; r < image.rows; ++r) {
        const uint8_t* in = file.Take(fileRow);
        const size_t at = size_t(r) * hostRow;
        switch (type) {
        case CPUB_Header::kBitmap:
            std::copy(in, in + fileRow, image.planes[0].begin() + at);
            FlipRow1(image.planes[0].data() + at, w);
            break;
        case CPUB_Header::kGray:
        case CPUB_Header::kIndexed:
            for (uint32_t p = 0; p < w; ++p)
                image.planes[0][at + p] = in[w - 1 - p];
            break;
        case CPUB_Header::kRGB32:
            for (uint32_t p = 0; p < w; ++p)
                for (int c = 0; c < 3; ++c)
                    image.planes[c][at + p] = in[4 * size_t(w - 1 - p) + c];
            break;
        default: // 15-bit words
            for (uint32_t p = 0; p < w; ++p) {
                const size_t q = 2 * size_t(w - 1 - p);
                const unsigned word = in[q] | unsigned(in[q + 1]) << 8;
                // Five bits become the top of a byte, so 31 reads as 248, and Write's shift by 3
                // gets 31 back.
                image.planes[0][at + p] = uint8_t((word & 0x1F) * 8);
                image.planes[1][at + p] = uint8_t(((word >> 5) & 0x1F) * 8);
                image.planes[2][at + p] = uint8_t(((word >> 10) & 0x1F) * 8);
            }
        }
    }
    if (type == CPUB_Header::kIndexed) {
        const uint8_t* palette = file.Take(kPaletteSize);
        std::copy(palette, palette + kPaletteSize, image.palette.begin());
    }
    // The offset counts from the file's start, not from the cursor, and 0 means there is no
    // record.
    if (const uint32_t offset = image.header.OutputOffset()) {
        if (offset > size || size - offset < CPUB_Outputdata::kSize)
            Damaged("output record past the end");
        image.output.emplace();
        std::copy(data + offset, data + offset + CPUB_Outputdata::kSize, image.output->begin());
    }
    return image;
}

// Changes the header in `image`. The planes must already hold rows x HostRowBytes bytes each,
// three of them for the RGB types.
std::vector<uint8_t> Write(TImage& image, const CPUB_Outputdata* output)
{
    const uint16_t type = image.header.FileType();
    if (type > CPUB_Header::kRGB32 || image.rows == 0 || image.pixels == 0 || image.rows > kMaxSide ||
        image.pixels > kMaxSide)
        throw QelDataFormatException("PUB image out of range", -50);
    image.header.SetPixelX(image.rows);
    image.header.SetPixelY(image.pixels);
    // A header kept from a read may still hold an offset; it is cleared here and set again only if
    // a record is written.
    image.header.SetOutputOffset(0);
    const size_t fileRow = FileRowBytes(type, image.pixels), hostRow = HostRowBytes(type, image.pixels);
    const uint32_t w = image.pixels;
    std::vector<uint8_t> out(kHeaderSize);
    out.reserve(kHeaderSize + image.rows * fileRow + kPaletteSize + CPUB_Outputdata::kSize);
    std::vector<uint8_t> row(fileRow);
    for (uint32_t r = 0; r < image.rows; ++r) {
        const size_t at = size_t(r) * hostRow;
        switch (type) {
        case CPUB_Header::kBitmap:
            std::copy(image.planes[0].begin() + at, image.planes[0].begin() + at + hostRow, row.begin());
            FlipRow1(row.data(), w);
            break;
        case CPUB_Header::kGray:
        case CPUB_Header::kIndexed:
            for (uint32_t p = 0; p < w; ++p)
                row[w - 1 - p] = image.planes[0][at + p];
            break;
        case CPUB_Header::kRGB32:
            for (uint32_t p = 0; p < w; ++p) {
                const size_t q = 4 * size_t(w - 1 - p);
                for (int c = 0; c < 3; ++c)
                    row[q + c] = image.planes[c][at + p];
                row[q + 3] = 0;
            }
            break;
        default:
            for (uint32_t p = 0; p < w; ++p) {
                // The low three bits of each value are lost. Values 8, 16 and 24 in planes 0 to 2
                // give 3 << 10 | 2 << 5 | 1 = 0x0C41, stored as 41 then 0C.
                const unsigned word = unsigned(image.planes[2][at + p] >> 3) << 10 |
                                      unsigned(image.planes[1][at + p] >> 3) << 5 |
                                      (image.planes[0][at + p] >> 3);
                const size_t q = 2 * size_t(w - 1 - p);
                row[q] = uint8_t(word);
                row[q + 1] = uint8_t(word >> 8);
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    if (type == CPUB_Header::kIndexed) {
        // The host's colour tables fill entries 0 to 239; the rest are zero.
        out.insert(out.end(), image.palette.begin(), image.palette.begin() + 240 * 3);
        out.resize(out.size() + 16 * 3, 0);
    }
    if (output && output->Present() != 0) {
        // Taken before the append, so it is the position of the record's first byte; a record that
        // is not present leaves the offset 0.
        image.header.SetOutputOffset(uint32_t(out.size()));
        const auto& record = output->GetHeaderIntel();
        out.insert(out.end(), record.begin(), record.end());
    }
    const auto& header = image.header.GetHeaderIntel();
    std::copy(header.begin(), header.end(), out.begin());
    return out;
}
} // namespace UPubFile
