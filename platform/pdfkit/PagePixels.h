#pragma once

// A page side in pixels, as the renderers size their pages: |points| / 72
// × dpi, truncated. A side whose size is not a finite number or is larger
// than the image engine's largest side (LargestPageSide) has no size: its
// page is refused rather than made of an undefined or absurd number of
// pixels.

#include <cstdint>

// The largest side in pixels, that of the image engine's images.
int32_t LargestPageSide();

// The side's size in pixels (0 for an empty side); false when it has none.
bool PagePixels(double points, double dpi, int32_t& pixels);
