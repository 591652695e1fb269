#pragma once

// The piece tables of the repeat-pixels service. Tile A is the repeat's
// tile placed at a corner, tile B the same tile moved by minus the offset;
// each is cut at the repeat's tile borders (drops and brick shifts
// included) into up to four pieces, and every pair of pieces that share
// tile pixels gives one entry: a source rectangle at A's place and the
// destination rectangle at B's place that shows the same tile pixels.
// With A at the document origin B's destinations are moved back by the
// offset, so copying every entry moves the design by the offset across the
// repeat and wraps it back into the tile. Rectangles are top, left, bottom,
// right in pixels; 16 entries, empty ones included.

#include "Records.h"

#include <array>
#include <cstdint>

namespace qelhost {

struct PieceRect {
    int32_t top = 0, left = 0, bottom = 0, right = 0;
    bool empty() const { return top >= bottom || left >= right; }
};

struct RepeatPiece {
    PieceRect source, destination;
};

PieceRect intersection(const PieceRect& a, const PieceRect& b);

// A at the document origin.
std::array<RepeatPiece, 16> noOffsetPieces(const RepeatTile& tile, int32_t offV, int32_t offH);
// A at the tile's origin; B's destinations stay where B is.
std::array<RepeatPiece, 16> offsetPieces(const RepeatTile& tile, int32_t offV, int32_t offH);

} // namespace qelhost
