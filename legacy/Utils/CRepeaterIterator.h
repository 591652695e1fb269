#pragma once

// CRepeaterIterator: walks the tiles of a CRepeater that touch a
// destination area at a scale, column by column in the repeater's
// direction, and yields for each the part of the area it covers
// (destination, in area coordinates) and the same part in the tile's own
// coordinates (source, within (0, 0)-(sh, sw) of the scaled tile).
//
// Directions: 0 columns left to right, rows top to bottom; 1 left to right,
// bottom to top; 2 right to left, top to bottom; 3 right to left, bottom to
// top. A repeat count of -1 takes as many tiles as the area widened by one
// scaled tile on every side needs; an explicit count is cut to the tiles
// that area can reach, so counts far beyond the area walk no empty columns.
// Each column visits only the rows whose tiles can reach the area (a few
// more for rounding), in the same order. A walk ends once it has stepped
// over kIdleSteps tiles or columns that yield nothing, plus
// kIdleStepsPerTile for every tile it yielded: a sound geometry misses the
// area only around its borders, a damaged one may miss it almost everywhere.
//
// Scaled values are rounded half away from zero. Geometry whose scaled tile
// is empty, or whose scaled steps leave the tile index undefined (a column
// or row step of 0, or the two steps parallel), is refused: Init answers
// false and yields nothing, as does a direction outside 0 to 3.
//
// Positions: tile (i, j) of column i and row j lies at
//   brick modulo:  h = oh + i hh + (j - q) vh + q vhMod, v = ov + j vv,
//                  q = floor(j / NRepeatsVMod);
//   drop modulo:   h = oh + i hh, v = ov + j vv + (i - q) hv + q hvMod,
//                  q = floor(i / NRepeatsHMod);
//   otherwise:     h = oh + i hh + j vh, v = ov + j vv + i hv.
// The walk's modulo steps are numerator x step - (period - 1) x shift; the
// position and index queries use step - (period - 1) x shift. Both describe
// the same tiles, indexed differently when the numerator is not 1.

#include "CRepeater.h"
#include "qelTypes.h"

#include <cstdint>

class CRepeaterIterator {
public:
    using VRect = qelTypes::VRect;

    static constexpr int64_t kIdleSteps = int64_t(1) << 16;
    static constexpr int64_t kIdleStepsPerTile = 16;

    explicit CRepeaterIterator(CRepeater* repeater);
    virtual ~CRepeaterIterator();

    // The top-left position of tile (column, row); false (nothing set) for
    // refused geometry.
    virtual bool CalculateRepeatPosition(int32_t* h, int32_t* v, int32_t column, int32_t row, double scale) const;
    // The tile that holds the point; false (nothing set) for refused geometry.
    virtual bool CalculateRepeatIndex(int32_t h, int32_t v, int32_t* column, int32_t* row, double scale) const;
    // True with the first tile that touches the area.
    virtual bool InitVRectRepeatIterator(const VRect& area, VRect* source, VRect* destination, double scale);
    // True with the next tile, false after the last.
    virtual bool NextVRectRepeatIterator(VRect* source, VRect* destination);

    // The scaled geometry.
    struct TScaled {
        int64_t sw, sh, oh, ov, hh, hv, hvMod, vh, vv, vhMod;
        int32_t hMod, vMod;
    };

private:
    bool _clipCurrent(VRect* source, VRect* destination) const;
    bool _enterColumn();
    bool _step();

    CRepeater* _repeater;
    VRect _area{};
    TScaled _s{};
    int64_t _left = 0, _top = 0, _right = 0, _bottom = 0;
    int64_t _columnsLeft = 0, _rowsLeft = 0;
    int64_t _column = 0, _row = 0;
    int64_t _columnH = 0, _columnV = 0; // the current column's first tile
    int64_t _tileH = 0, _tileV = 0;
    int64_t _idleSteps = 0;
    bool _active = false;
};
