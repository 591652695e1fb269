#pragma once

// CFGrid: the deformation grid of 32-bit float points (qelTypes::FPoint, v
// then h), laid over an image at any resolution without accumulating
// rounding: every result is stored as the float nearest to it, corner
// filling and midpoints are computed in single precision. The integer grid
// of older streams converts into it with CopyGrid(const CGrid&). See
// TGridMesh for the operations and the stream (floats big-endian).
#include "CGrid.h"

class CFGrid : public TGridMesh<qelgeom::TFloatGridTraits> {
public:
    explicit CFGrid(CMemoryController* controller);
    CFGrid(const CFGrid& source);
    CFGrid& operator=(const CFGrid& source);
    CFGrid& operator=(const CGrid& source);
    ~CFGrid() override;

    using TGridMesh::CopyGrid;
    using TGridMesh::ProportionPoint;
    // h = (h - origin.h) x horizontal + origin.h, the same for v.
    virtual bool ProportionPoint(int row, int column, qelTypes::FPoint origin, float horizontal, float vertical);
    // The integer grid's points as floats; false when the array cannot take
    // its dimensions.
    virtual bool CopyGrid(const CGrid& source);
};

// Keeps a float grid locked while it lives.
class CLockedFGrid : public TScopedLock<CFGrid> {
public:
    using TScopedLock::TScopedLock;
};
