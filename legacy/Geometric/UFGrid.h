#pragma once

// UFGrid: float grids built from outlines, texture grids derived from
// grids, and point-in-grid tests.
//
// Side lists are CLists of qelTypes::FPoint that walk the outline clockwise
// on the screen (v grows downwards), each starting where the previous one
// ends: top from top left to top right, right from top right to bottom
// right, bottom from bottom right to bottom left, left from bottom left to
// top left. Lines are taken with x = h and y = v.
//
// Codes: 0, or -108 when the grid cannot be sized or a step fails. A
// construction that cannot be completed (lines that do not meet, a merged
// position outside the other side's extent, a side without extent, a
// reference edge of zero length, list items that are not points) is
// refused with -108 and leaves the grid as it was.
#include "CFGridSelection.h"

#include <cstdint>

class CList;

class UFGrid {
public:
    UFGrid() = delete;

    static constexpr int16_t kFailed = -108;

    // rows = left count, columns = top count; opposite lists of equal
    // counts. Interior points follow the outline in perspective.
    static int16_t CreateFromLines(CFGridSelection* grid, CList* top, CList* right, CList* bottom, CList* left);
    // Opposite lists may differ in count: each side receives the other
    // side's interior points at the same relative positions.
    static int16_t MergeFromLines(CFGridSelection* grid, CList* top, CList* right, CList* bottom, CList* left);
    // Inserts the midpoint between every two consecutive points.
    static bool MultiplyListOfPoints(CList* list);
    // The flat texture grid of the grid: rows and columns spaced by the
    // segment lengths along the longer of each pair of opposite edges.
    static int16_t UpdateTextureGridFromGrid(CFGridSelection* grid, CFGridSelection* texture);
    // Inside the grid's outline (crossing-number test).
    static bool PtInGrid(CFGridSelection* grid, qelTypes::FPoint point);
    // Inside the outline rotated by `angle` degrees about the centre.
    static bool PtInGrid(CFGridSelection* grid, qelTypes::FPoint point, qelTypes::FPoint centre, double angle);
};
