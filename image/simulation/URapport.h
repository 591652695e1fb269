#pragma once

// URapport and UDRapport: which parts of the tile make up a rectangle (the
// query) of the endless image that a repeat (rapport) describes.
//
// The tile is W x H pixels (TRapportInfo::rapportRect, top-left 0, 0). With
// `horizontal` non-zero each row band of tiles (floor(y / H) = k) is shifted
// across by k x S; with it zero each column band (floor(x / W) = k) drops by
// k x S. S = W x numerator / denominator (truncated), or, when the
// denominator is 0, numerator % W (the sign of the numerator); H in place of
// W for drops.
//
// A query is split into at most four pieces, each a source rectangle of the
// tile and the destination where it lands in the query's coordinates: piece
// 0 holds the query's top-left corner, piece 1 lies beside it in the same
// band, piece 2 starts the next band and piece 3 holds the bottom-right
// corner. The piece mask is 1, 3, 7 or 15 (pieces are filled in order);
// pieces beyond the mask are left as they were. A query wider or taller than
// the tile is cut to one tile in that direction from its top-left corner, so
// the pieces cover what is left; a tile without width or height gives no
// piece (mask 0).
//
// URapport works on 16-bit rectangles in 64-bit integer arithmetic.
// UDRapport works on rectangles of doubles carried in integer thousandths of
// a pixel (query coordinates truncated toward zero).

#include "qelRapport.h"
#include "qelTypes.h"

#include <cstdint>

class URapport {
public:
    URapport() = delete;

    static void CalculateSrcAndDst4Rects(const Rect& query, const qelTypes::TRapportInfo& info, Rect src[4],
                                         Rect dst[4], int32_t* pieceMask);
    static void CalculateSrc4Rects(const Rect& query, const qelTypes::TRapportInfo& info, Rect src[4],
                                   int32_t* pieceMask);

    // The arithmetic of the split: floor division, the remainder brought
    // into 0..m - 1, and the shift between bands of a tile side `size` in
    // units of 1 / `unit` pixel (0 for a side that is not positive).
    static int64_t FloorDiv(int64_t a, int64_t m);
    static int64_t PMod(int64_t a, int64_t m);
    static int64_t BandShift(const qelTypes::TRapportInfo& info, int64_t size, int64_t unit = 1);
};

class UDRapport {
public:
    UDRapport() = delete;

    static void CalculateSrcAndDst4Rects(const qelTypes::DRect& query, const qelTypes::TRapportInfo& info,
                                         qelTypes::DRect src[4], qelTypes::DRect dst[4], int32_t* pieceMask);
    static void CalculateSrc4Rects(const qelTypes::DRect& query, const qelTypes::TRapportInfo& info,
                                   qelTypes::DRect src[4], int32_t* pieceMask);

    // A query coordinate in thousandths of a pixel, truncated toward zero
    // and held to the 32-bit range (INT32_MIN for not-a-number).
    static int64_t Thousandths(double v);
};
