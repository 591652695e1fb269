// The planar-to-interleaved copy of Ghostscript's strips against a plain
// sample-by-sample copy, on random planes: 8 and 16 bits, fewer, as many and
// more channels than planes, and column ranges that start inside the row.

#include "PlaneInterleave.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// Each sample on its own: the plane's (big-endian when wide), 0 beyond the
// planes, an opaque alpha last, in the machine's order.
void plainCopy(const TPlaneStrip& s, int channels, int x0, int x1, uint8_t* out, int64_t rowBytes)
{
    for (int r = 0; r < s.rows; r++)
        for (int x = x0; x < x1; x++)
            for (int ch = 0; ch <= channels; ch++) {
                uint16_t v = 0;
                if (ch == channels)
                    v = s.bytes == 2 ? 0xFFFF : 0xFF;
                else if (ch < s.planeCount) {
                    const uint8_t* p = s.planes + ch * s.planeSize + r * s.raster + int64_t(x) * s.bytes;
                    v = s.bytes == 2 ? uint16_t(p[0] << 8 | p[1]) : p[0];
                }
                uint8_t* q = out + r * rowBytes + int64_t(x - x0) * (channels + 1) * s.bytes + ch * s.bytes;
                if (s.bytes == 2)
                    std::memcpy(q, &v, 2);
                else
                    *q = uint8_t(v);
            }
}

} // namespace

TEST(PlaneInterleave, EqualsASampleBySampleCopy)
{
    struct Case {
        int bytes, planes, channels, width, x0, x1, rows;
    };
    const Case cases[] = {
        {1, 3, 3, 257, 0, 257, 5},  // RGB
        {1, 4, 4, 300, 17, 290, 3}, // CMYK, a column range inside the row
        {1, 8, 6, 64, 0, 64, 2},    // fewer channels than planes
        {1, 1, 3, 33, 1, 32, 4},    // more channels than planes
        {2, 3, 3, 129, 0, 129, 3},  // 16 bits
        {2, 4, 5, 70, 9, 61, 2},
    };
    std::mt19937 random(7);
    for (const Case& c : cases) {
        TPlaneStrip s;
        s.planeCount = c.planes;
        s.bytes = c.bytes;
        s.rows = c.rows;
        s.raster = (int64_t(c.width) * c.bytes + 63) / 64 * 64;
        s.planeSize = s.raster * c.rows;
        std::vector<uint8_t> planes(size_t(s.planeSize) * c.planes);
        for (uint8_t& b : planes)
            b = uint8_t(random());
        s.planes = planes.data();
        const int64_t rowBytes = int64_t(c.x1 - c.x0) * (c.channels + 1) * c.bytes + 5;
        std::vector<uint8_t> expected(size_t(rowBytes) * c.rows, 0xAB), got = expected;
        plainCopy(s, c.channels, c.x0, c.x1, expected.data(), rowBytes);
        InterleavePlanes(s, c.channels, c.x0, c.x1, got.data(), rowBytes);
        EXPECT_EQ(got, expected) << c.bytes << " bytes, " << c.planes << " planes, " << c.channels << " channels";
    }
}
