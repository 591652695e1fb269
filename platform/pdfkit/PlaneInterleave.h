#pragma once

// Ghostscript's planar strip rows into the caller's interleaved pixels:
// `planes` planes of `raster` bytes a row and `planeSize` bytes a plane,
// samples of `bytes` (1, or 2 stored big-endian), become pixels of
// `channels` + 1 samples (the colour channels, then an opaque alpha) in the
// machine's order. A channel beyond the planes is 0. Columns x0 to x1
// (exclusive) of the strip's rows land at the start of each destination
// row, `rowBytes` apart. Kernel chosen once per call, one channel at a time.

#include <cstdint>

struct TPlaneStrip {
    const uint8_t* planes = nullptr;
    int planeCount = 0;
    int64_t raster = 0;    // bytes of one plane row
    int64_t planeSize = 0; // bytes of one plane
    int rows = 0;
    int bytes = 1; // 1 or 2 per sample
};

void InterleavePlanes(const TPlaneStrip& strip, int channels, int x0, int x1, uint8_t* destination,
                      int64_t rowBytes);
