#pragma once

// CGrid: the deformation grid of 16-bit integer points (the platform's
// Point, v then h), the form in which older panel streams kept their grids.
// Computed coordinates are rounded half away from zero and truncated to 16
// bits; offsets and pasted moves wrap in 16 bits. See TGridMesh for the
// operations and the stream.
#include "TGridMesh.h"

class CGrid : public TGridMesh<qelgeom::TIntGridTraits> {
public:
    explicit CGrid(CMemoryController* controller);
    CGrid(const CGrid& source);
    CGrid& operator=(const CGrid& source);
    ~CGrid() override;
};
