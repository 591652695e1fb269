#pragma once

// UNCopyBitsRapp: pixels of a repeated design (a tile and its TRapportInfo,
// see URapport): a block filled with the repeat, and the area-averaged
// colour of a fractional rectangle of the endless image, the sample that
// the simulation's texture renderers take for one output pixel.
//
// The tile image is a TImageRect whose pixel (0, 0) is the tile's top-left
// corner. A sampled area is split into its pieces of the tile and each piece
// is averaged with UNCopyBits::CalculateDitherColor (planar addressing:
// colBytes, rowBytes, planeBytes); the pieces are weighted by their own
// weights. An area that covers nothing, or a tile without width or height,
// has weight 0 and writes nothing.

#include "qelRapport.h"
#include "qelTypes.h"

#include <cstdint>

class UNCopyBitsRapp {
public:
    UNCopyBitsRapp() = delete;

    // Fills the destination block's bounds (global coordinates of the
    // endless image) with the repeat: 0, or the first non-zero result of
    // UNCopyBits::Copy (30005 or -1).
    static int32_t CopyRapp(const qelTypes::TImageRect& tile, const qelTypes::TImageRect& dst,
                            const qelTypes::TRapportInfo& info);
    // `count` components (at most 56) into dst; the total weight.
    static double CalculateDitherColorRapp(const qelTypes::TImageRect& tile, double x0, double y0, double x1,
                                           double y1, unsigned char* dst, int64_t count,
                                           const qelTypes::TRapportInfo& info);
    // An indexed tile of one byte a pixel through three tables into dst[0..2].
    static double CalculateDitherColorLUTRapp(const qelTypes::TImageRect& tile, double x0, double y0,
                                              double x1, double y1, unsigned char* dst, int64_t count,
                                              const qelTypes::TRapportInfo& info, const unsigned char* table1,
                                              const unsigned char* table2, const unsigned char* table3);
};
