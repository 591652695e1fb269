#pragma once

// UVRectIterator: walks a rectangle (the area) in the cells of a tile grid
// whose lines lie at origin + k x tile size. The first cell runs from the
// area's top-left corner to the next grid lines, every following cell is
// one tile, and every cell is clipped to the area. Across first walks left
// to right within a band of rows, then the next band down; down first walks
// top to bottom within a band of columns, then the next band to the right.
//
// Tile sizes are positive; the area lies at or after the grid origin in both
// directions (grid indices are unsigned offsets from the origin divided by
// the tile size).
//
// Use: InitialVRect, process the cell, then NextVRect with the same area,
// tile and origin, the cell unchanged, until it answers false; the cell is
// then (0, 0, 0, 0), and the index advanced on the last call (the row across
// first, the column down first) has gone once past the last band.

#include "qelTypes.h"

#include <cstdint>

class UVRectIterator {
public:
    using VRect = qelTypes::VRect;

    UVRectIterator() = delete;

    static void InitialVRect(const VRect& area, VRect* cell, uint64_t tileW, uint64_t tileH, int64_t originH,
                             int64_t originV);
    static void InitialVRect(const VRect& area, VRect* cell, uint64_t* column, uint64_t* row, uint64_t tileW,
                             uint64_t tileH, int64_t originH, int64_t originV);
    static bool NextVRect(const VRect& area, VRect* cell, uint64_t tileW, uint64_t tileH, int64_t originH,
                          int64_t originV, uint8_t acrossFirst);
    static bool NextVRect(const VRect& area, VRect* cell, uint64_t* column, uint64_t* row, uint64_t tileW,
                          uint64_t tileH, int64_t originH, int64_t originV, uint8_t acrossFirst);
    // (columns + 1) x (rows + 1) of the walk: an upper bound of its cells.
    static uint64_t CountVRects(const VRect& area, uint64_t tileW, uint64_t tileH, int64_t originH,
                                int64_t originV);
    // The columns and rows that a walk visits.
    static void CountVRects(const VRect& area, uint64_t* columns, uint64_t* rows, uint64_t tileW,
                            uint64_t tileH, int64_t originH, int64_t originV);
    // The grid indices of the area's first and last columns and rows.
    static void IndexVRect(const VRect& area, uint64_t* firstColumn, uint64_t* firstRow, uint64_t* lastColumn,
                           uint64_t* lastRow, uint64_t tileW, uint64_t tileH, int64_t originH,
                           int64_t originV);
    // Widens the rectangle outward to grid lines.
    static void AdjustVRect(VRect* rect, uint64_t tileW, uint64_t tileH, int64_t originH, int64_t originV);
};
