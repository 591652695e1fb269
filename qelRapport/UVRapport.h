#pragma once

// Splits a rectangle of the repeated plane (copy (0, 0) of the tile at the
// origin, rectangle no larger than the tile) at the tile edges it crosses
// into at most four pieces, and gives each piece's source inside the tile and
// its destination in the plane. Bits 1, 2, 4 and 8 of the mask tell which
// pieces were produced: piece 0 at the rectangle's top-left corner, piece 1
// its neighbour in the same band of tiles (to the right when rows are
// shifted, below when columns drop), piece 2 the other neighbour, piece 3 the
// bottom-right rest. Each column (row) of copies lies where a walk over the
// same record lays it: an a/b drop that does not divide the tile evenly
// steps by the truncated b-th and is whole again every b columns (rows).
// Plain integer arithmetic; nothing is reported.

#include "qelRapport.h"

#include <cstdint>

class UVRapport {
public:
    UVRapport() = delete;

    // Sources and destinations; a bit only for a non-empty piece.
    static void CalculateSrcAndDst4Rects(const qelTypes::VRect& rectangle, const qelTypes::TVRapportInfo& tile,
                                         qelTypes::VRect sources[4], qelTypes::VRect destinations[4],
                                         uint32_t& mask);
    // Sources only; the bit of every piece computed, empty or not.
    static void CalculateSrc4Rects(const qelTypes::VRect& rectangle, const qelTypes::TVRapportInfo& tile,
                                   qelTypes::VRect sources[4], uint32_t& mask);
};
