#pragma once

#include <cstddef>
#include <cstdint>

// The row coding of SEP files. A row of P one-bit pixels takes
// B = (P + 7) / 8 bytes, the first pixel in the high bit of the first byte,
// a set bit for a set pixel, the spare bits of the last byte 0. In the file
// each row holds the document's row with its pixels in reverse order, stored
// whole, as run-length codes (bit 7 the pixel value, bits 0 to 6 a run of 1
// to 127 covering all 8 x B bits), or left out when blank.
namespace USepRows {
inline size_t RowBytes(uint32_t pixels)
{
    return (size_t(pixels) + 7) / 8;
}

// Copies the first `pixels` pixels of src into dst in reverse order; dst's
// B bytes are cleared first, so its spare bits are 0.
void ReverseRow(const uint8_t* src, uint8_t* dst, uint32_t pixels);

// Codes the 8 x B bits of row into codes (room for 8 x B bytes, the longest
// a coded row can be); returns the number of codes and adds the row's set
// bits to *setBits.
size_t CompressRow(const uint8_t* row, size_t rowBytes, uint8_t* codes, uint64_t* setBits);

// Decodes `count` codes into the B bytes of row (cleared first), stopping
// when the row is full or the codes end; returns the number of bits written.
size_t DecompressData(const uint8_t* codes, size_t count, uint8_t* row, size_t rowBytes);

// True when all B bytes are 0.
bool IsCleanRow(const uint8_t* row, size_t rowBytes);
} // namespace USepRows
