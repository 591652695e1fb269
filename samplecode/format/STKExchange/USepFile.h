#pragma once

#include "CSTK_SEP_Header.h"

#include <cstdint>
#include <memory>
#include <vector>

// A SEP file in memory: the 256-byte parameter record, a table of one signed
// 16-bit length per row, the rows that are not blank and an optional
// 150 x 150 preview. Its rows are the document's columns (the host
// transposes): R = the record's pixels across rows of P = its pixels down
// pixels, each B = (P + 7) / 8 bytes in the host's order (the file holds
// them reversed).
namespace USepFile {
constexpr size_t kRecordSize = 256;
constexpr size_t kPreviewSide = 150;
constexpr size_t kPreviewSize = kPreviewSide * kPreviewSide;
// The host's image sizes are signed 16-bit numbers.
constexpr uint32_t kMaxSide = 32767;

struct TImage {
    std::unique_ptr<CSTK_SEP_Header> record;
    uint32_t rows = 0;         // R
    uint32_t pixels = 0;       // P
    std::vector<uint8_t> bits; // R x B bytes
    size_t RowBytes() const { return (size_t(pixels) + 7) / 8; }
};

// Reads a whole file. A damaged file (short, sizes out of the host's range,
// an image offset, row length or row past the file's end, a row length
// below 0 or above 8 x B) throws QelDataFormatException; nothing is read
// past the bytes given.
TImage Read(const uint8_t* data, size_t size);

// Writes a whole file from the host's rows (R x B bytes, spare bits 0):
// rows are compressed when the record's flag 0x01 is set, blank rows left
// out, and a preview added when its flag 0x02 is set. The record's sizes,
// image offset, open area and preview offset are set here.
std::vector<uint8_t> Write(CSTK_SEP_Header& record, const uint8_t* bits, uint32_t rows, uint32_t pixels);

// The 150 x 150 preview of the host's rows: 0 for a set pixel, 255 for a
// clear one, cells not sampled 0.
std::vector<uint8_t> MakePreview(const uint8_t* bits, uint32_t rows, uint32_t pixels);
} // namespace USepFile
