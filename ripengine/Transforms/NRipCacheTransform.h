#pragma once

// NRipCacheTransform ("Cache"): a memory cache of strips in front of the
// image, each the image's full width and 128 rows high, so that the steps
// after it (a repeat above all) read computed rows again from memory.
// "Tiles": -1 as many strips as the engine's memory budget holds (at least
// two), 0 or 1 no cache (the input itself), 2 to 999 that many strips, but
// never more than the budget holds (the job's share of MaxMemory): a given
// count is a most, and a cache of one wide image may not take the job past
// its cap.
// Strip sizes and counts are worked out in 64 bits.

#include "NRipTransformClass.h"

QEL_DECLARE_TRANSFORM_CLASS(NRipCacheTransform, NRipTransform)

namespace ripcache {
constexpr int kStripHeight = 128;
constexpr int64_t kDefaultBudget = 734003200; // 700 MiB
// The strips that `budget` bytes hold for an image of that sample size,
// bands and width (the budget rounded up to whole strips), at least two; a
// budget of 0 is the default one.
int64_t AutomaticStrips(int64_t budget, int64_t bytesPerSample, int64_t bands, int64_t width);
} // namespace ripcache
