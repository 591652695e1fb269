#pragma once

// LumetraFillSampler: the fill colour of one simulated pixel at a texture
// point, chosen once per filter call from the record: the two-colour checker
// (visible mode 1), the flat colour (fill mode 2), one fill-image pixel
// wrapped through the repeat (standard quality) or the fill image averaged
// over the pixel's footprint (high quality). Each writes the document's
// colour channels and answers the fill image's alpha (-1 without one), or
// false when the pixel gets no colour (it is then left as it was).
//
// Choose validates what the chosen sampler will read: a fill image whose
// repeat tile or planes reach outside its block is refused (-108); a tile or
// checker square without area gives the sampler that paints nothing.

#include "TLumetraFilterData.h"

#include <cstdint>

namespace lumetrafill {

// The texture points of one pixel: the near corner (x, y) and, for the
// high-quality average, the far corner (x2, y2), in fill-image pixels.
struct TTexturePoint {
    double x, y, x2, y2;
};

struct TSampler;
using TSampleFn = bool (*)(const TSampler& s, const TTexturePoint& p, uint8_t colour[4], int* alpha);

struct TSampler {
    const TLumetraFilterData* data = nullptr;
    int channels = 0;           // of the document: 1, 3 or 4
    int64_t tileW = 0, tileH = 0; // of the fill repeat
    double sinB = 0, cosB = 1;  // of the back angle, for the average
    TSampleFn sample = nullptr;
    bool needsFarCorner = false;
};

// 0 and the sampler, or -108 for a record the filter must refuse.
int16_t Choose(const TLumetraFilterData& d, int channels, double sinB, double cosB, TSampler* out);

} // namespace lumetrafill
