#pragma once

// CTileBatches: the tiles a separation run computes, grouped into
// rectangles that one call of each pixel procedure covers, so that the
// procedures move one tile between the host and memory while the bands
// work on another (a call of one tile leaves the bands idle during its
// transfers). Tiles come in the walk's order, as document rectangles of
// one grid; a batch is a run of tiles that touch side by side in one grid
// row, joined with the same run of the rows right below while it holds at
// most `limit` tiles. Each tile knows its batch, so a walk computes a batch
// when it meets the batch's first tile and marks the tiles one by one.

#include "qelTypes.h"

#include <cstdint>
#include <vector>

class CTileBatches {
public:
    using VRect = qelTypes::VRect;

    CTileBatches(const std::vector<VRect>& tiles, int32_t limit);

    int32_t Count() const { return int32_t(_rects.size()); }
    const VRect& Rect(int32_t batch) const { return _rects[size_t(batch)]; }
    // The batch of tile `tile` (its index in the list given).
    int32_t BatchOf(size_t tile) const { return _batchOf[tile]; }

private:
    std::vector<VRect> _rects;
    std::vector<int32_t> _tiles;
    std::vector<int32_t> _batchOf;
};
