#pragma once

// NGridSelection: the integer deformation grid (NGrid) with one selection
// flag a point, for an editor that picks points, moves them together,
// measures the area a move affects and pastes them onto another grid (see
// TGridSelection for the rules the flags keep). Every Create form clears the
// flags to the new counts.

#include "NGrid.h"
#include "TGridSelection.h"

class NGridSelection : public qelgrid::TGridSelection<NGrid, qelgrid::TIntTraits> {
public:
    NGridSelection() = default;
    NGridSelection(const NGridSelection& other) = default;
    NGridSelection& operator=(const NGridSelection& other);
    ~NGridSelection() override;

    using TGridSelection::Create;
    bool Create(Point centre, short radiusLast, short radiusFirst, int rows, int cols) override;
    bool Create(Point centre, short radiusLast, short radiusFirst, double span, int rows, int cols) override;

    // Points, then flags.
    virtual void CopyGridSelection(const NGridSelection& other);
};
