/*
 * Resizes, shifts and changes the depth of sample planes. Each operation builds a new plane and
 * leaves its source as it was. Resampling and canvas moves keep the depth, while the depth change
 * keeps the size and scales by the ratio of the two maxSample values.
 */
#include "PlaneOps.h"

#include <algorithm>
#include <cmath>

namespace qelhost {

double maxSample(int32_t depth) { return depth == 16 ? 65535.0 : depth == 8 ? 255.0 : 1.0; }

PlanePtr resample(const Plane& p, int32_t width, int32_t height)
{
    auto out = std::make_shared<Plane>(width, height, p.depth, 0);
    // An empty source has nothing to read, and std::clamp below would get an upper bound of -1
    // under its lower bound of 0, which is undefined.
    if (p.width == 0 || p.height == 0)
        return out;
    const double sx = double(p.width) / width, sy = double(p.height) / height;
    for (int32_t y = 0; y < height; ++y) {
        // Pixel centres are aligned: going from 4 rows to 2, sy is 2 and row 0 lands at 0.5,
        // halfway between source rows 0 and 1. The clamp holds positions outside the source at its
        // edge rows.
        const double fy = std::clamp((y + 0.5) * sy - 0.5, 0.0, double(p.height - 1));
        const int32_t y0 = int32_t(fy), y1 = std::min(y0 + 1, p.height - 1);
        const double wy = fy - y0;
        for (int32_t x = 0; x < width; ++x) {
            const double fx = std::clamp((x + 0.5) * sx - 0.5, 0.0, double(p.width - 1));
            const int32_t x0 = int32_t(fx), x1 = std::min(x0 + 1, p.width - 1);
            if (p.depth == 1) {
                out->setSample(x, y, p.sample(int32_t(std::lround(fx)), int32_t(std::lround(fy))));
                continue;
            }
            const double wx = fx - x0;
            const double v = (p.sample(x0, y0) * (1 - wx) + p.sample(x1, y0) * wx) * (1 - wy) +
                             (p.sample(x0, y1) * (1 - wx) + p.sample(x1, y1) * wx) * wy;
            out->setSample(x, y, uint32_t(v + 0.5));
        }
    }
    return out;
}

PlanePtr recanvas(const Plane& p, int32_t width, int32_t height, int32_t dx, int32_t dy, uint32_t fill)
{
    auto out = std::make_shared<Plane>(width, height, p.depth, 0);
    if (width <= 0 || height <= 0)
        return out;
    if (p.depth % 8 != 0) {
        // Bitmaps: samples share bytes, so they go one at a time.
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const int32_t sx = x - dx, sy = y - dy;
                const bool inside = sx >= 0 && sy >= 0 && sx < p.width && sy < p.height;
                out->setSample(x, y, inside ? p.sample(sx, sy) : fill);
            }
        return out;
    }
    // Whole samples: a row is the fill with the source's part of the row
    // copied over it.
    const size_t sampleBytes = size_t(p.depth / 8), rowBytes = out->rowBytes();
    for (int32_t x = 0; x < width; ++x)
        out->setSample(x, 0, fill);
    // Copied before the loop, since row 0 takes source samples on the first pass and could no
    // longer serve as the fill.
    const std::vector<uint8_t> fillRow(out->bytes.begin(), out->bytes.begin() + long(rowBytes));
    // Canvas columns the source covers, end excluded: with dx -3, a source 10 wide and a canvas 5
    // wide, they run from 0 to 5 and are read from source column 3 on.
    const int32_t left = std::max(0, dx), right = std::min(width, p.width + dx);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = out->bytes.data() + size_t(y) * rowBytes;
        if (y > 0)
            std::copy(fillRow.begin(), fillRow.end(), row);
        const int32_t sy = y - dy;
        if (sy < 0 || sy >= p.height || left >= right)
            continue;
        const uint8_t* from = p.bytes.data() + size_t(sy) * p.rowBytes() + size_t(left - dx) * sampleBytes;
        std::copy(from, from + size_t(right - left) * sampleBytes, row + size_t(left) * sampleBytes);
    }
    out->touch();
    return out;
}

PlanePtr redepth(const Plane& p, int32_t depth)
{
    auto out = std::make_shared<Plane>(p.width, p.height, depth, 0);
    // From 8 to 16 bits, 128 becomes 128 / 255 * 65535 = 32896. The 0.5 added below rounds to
    // nearest, as the cast alone would truncate.
    const double from = maxSample(p.depth), to = maxSample(depth);
    for (int32_t y = 0; y < p.height; ++y)
        for (int32_t x = 0; x < p.width; ++x)
            out->setSample(x, y, uint32_t(p.sample(x, y) / from * to + 0.5));
    return out;
}

} // namespace qelhost
