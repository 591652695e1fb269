#pragma once

// The piece table of the repeat-pixels service: the tile placed at the
// document origin and the same tile moved by minus the offset are each cut
// at the repeat's tile borders (drops and brick shifts included) into up to
// four pieces; every pair of pieces that share tile pixels gives one entry,
// a source rectangle in the document and the destination rectangle its
// pixels go to. Copying every entry moves the design by the offset across
// the repeat and wraps it back into the tile. Rectangles are top, left,
// bottom, right in pixels; 16 entries, empty ones included.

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

std::array<RepeatPiece, 16> noOffsetPieces(const RepeatTile& tile, int32_t offV, int32_t offH);

} // namespace qelhost
