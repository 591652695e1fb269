/*
 * Spreads separate colour planes into interleaved pixels, one channel of one row per pass.
 * InterleavePlanes picks the 8-bit or 16-bit helper and gives it the address of the channel's
 * first sample and the distance between pixels.
 */
#include "PlaneInterleave.h"

#include <cstring>

namespace {

// One channel of a row: each pixel `stride` samples apart.
void channel8(uint8_t* q, const uint8_t* s, int count, int stride)
{
    for (int x = 0; x < count; x++)
        q[int64_t(x) * stride] = s[x];
}

void fill8(uint8_t* q, uint8_t value, int count, int stride)
{
    for (int x = 0; x < count; x++)
        q[int64_t(x) * stride] = value;
}

void channel16(uint8_t* q, const uint8_t* s, int count, int stride)
{
    for (int x = 0; x < count; x++) {
        // Bytes 12 34 become 0x1234 whatever the machine's order; memcpy then stores the value
        // without needing an aligned address.
        const uint16_t v = uint16_t(s[2 * x] << 8 | s[2 * x + 1]);
        std::memcpy(q + int64_t(x) * stride, &v, 2);
    }
}

void fill16(uint8_t* q, uint16_t value, int count, int stride)
{
    for (int x = 0; x < count; x++)
        std::memcpy(q + int64_t(x) * stride, &value, 2);
}

} // namespace

void InterleavePlanes(const TPlaneStrip& strip, int channels, int x0, int x1, uint8_t* destination,
                      int64_t rowBytes)
{
    const int count = x1 - x0;
    if (count <= 0)
        return;
    const bool wide = strip.bytes == 2;
    // Counted in bytes: four channels and alpha at 16 bits give (4 + 1) * 2 = 10.
    const int stride = (channels + 1) * strip.bytes;
    for (int r = 0; r < strip.rows; r++) {
        uint8_t* row = destination + int64_t(r) * rowBytes;
        for (int ch = 0; ch <= channels; ch++) {
            uint8_t* q = row + ch * strip.bytes;
            // This comes before the plane address is formed, so no plane past planeCount is read.
            if (ch == channels || ch >= strip.planeCount) {
                const bool alpha = ch == channels;
                if (wide)
                    fill16(q, alpha ? 0xFFFF : 0, count, stride);
                else
                    fill8(q, alpha ? 0xFF : 0, count, stride);
                continue;
            }
            // x0 shifts only the source; the destination row starts at its first pixel.
            const uint8_t* s = strip.planes + ch * strip.planeSize + r * strip.raster + int64_t(x0) * strip.bytes;
            if (wide)
                channel16(q, s, count, stride);
            else
                channel8(q, s, count, stride);
        }
    }
}
