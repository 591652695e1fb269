/*
 * Reverses, codes, decodes and tests single rows of one-bit pixels. The functions keep no state
 * and allocate nothing: the caller supplies buffers of the right size, and source and target must
 * not overlap, since the targets are cleared or written while the source is still being read.
 */
#include "USepRows.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace USepRows {
// With 12 pixels, 80 00 becomes 00 10: pixel 0 moves to position 11, bit 0x10 of the second byte.
void ReverseRow(const uint8_t* src, uint8_t* dst, uint32_t pixels)
{
    std::memset(dst, 0, RowBytes(pixels));
    for (uint32_t i = 0; i < pixels; ++i) {
        const uint32_t from = pixels - 1 - i;
        if (src[from >> 3] & (0x80u >> (from & 7)))
            dst[i >> 3] |= uint8_t(0x80u >> (i & 7));
    }
}

// Needs at least one byte, as row[0] sets the first value. FF 00 gives the codes 88 08: 8 set
// bits, then 8 clear ones.
size_t CompressRow(const uint8_t* row, size_t rowBytes, uint8_t* codes, uint64_t* setBits)
{
    size_t out = 0;
    uint64_t set = 0;
    unsigned v = row[0] >> 7;
    unsigned run = 0;
    for (size_t byte = 0; byte < rowBytes; ++byte) {
        const uint8_t b = row[byte];
        set += unsigned(std::popcount(b));
        // Whole bytes of the current value extend the run without a bit walk.
        if ((b == 0x00 && v == 0) || (b == 0xFF && v == 1)) {
            // A run of 120 cannot take 8 more, so the bit walk fills it to 127, emits it and
            // starts the next run at 1.
            if (run + 8 <= 127) {
                run += 8;
                continue;
            }
        }
        for (int bit = 7; bit >= 0; --bit) {
            const unsigned x = (b >> bit) & 1u;
            if (run == 127 || x != v) {
                codes[out++] = uint8_t(v << 7 | run);
                run = 1;
                v = x;
            } else {
                ++run;
            }
        }
    }
    codes[out++] = uint8_t(v << 7 | run);
    if (setBits)
        *setBits += set;
    return out;
}

size_t DecompressData(const uint8_t* codes, size_t count, uint8_t* row, size_t rowBytes)
{
    std::memset(row, 0, rowBytes);
    const size_t bits = rowBytes * 8;
    size_t at = 0;
    for (size_t i = 0; i < count && at < bits; ++i) {
        // The bound keeps a run that is too long inside the row; a run of 0 writes nothing.
        const size_t run = std::min<size_t>(codes[i] & 0x7F, bits - at);
        if (codes[i] & 0x80) {
            // Set runs go bit by bit to a byte edge, then by whole bytes, then bit by bit to the
            // end.
            size_t end = at + run;
            for (; at < end && (at & 7); ++at)
                row[at >> 3] |= uint8_t(0x80u >> (at & 7));
            for (; at + 8 <= end; at += 8)
                row[at >> 3] = 0xFF;
            for (; at < end; ++at)
                row[at >> 3] |= uint8_t(0x80u >> (at & 7));
        } else {
            at += run;
        }
    }
    return at;
}

bool IsCleanRow(const uint8_t* row, size_t rowBytes)
{
    for (size_t i = 0; i < rowBytes; ++i)
        if (row[i])
            return false;
    return true;
}
} // namespace USepRows
