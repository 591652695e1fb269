#pragma once

// NFGridSelection: the float deformation grid (NFGrid) with one selection
// flag a point, the form in which the simulation model keeps its model and
// texture grids (see TGridSelection for the rules the flags keep).
//
// The polar forms with 16-bit radii clear the flags; the two polar forms
// with double radii are NFGrid's own and leave the flags as they are. An
// integer selection converts through operator= or CopyGridSelection: its
// points as NFGrid::CopyGrid(const NGrid&) converts them, its flags copied.

#include "NFGrid.h"
#include "NGridSelection.h"
#include "TGridSelection.h"

class NFGridSelection : public qelgrid::TGridSelection<NFGrid, qelgrid::TFloatTraits> {
public:
    NFGridSelection() = default;
    NFGridSelection(const NFGridSelection& other) = default;
    NFGridSelection& operator=(const NFGridSelection& other);
    NFGridSelection& operator=(const NGridSelection& other);
    ~NFGridSelection() override;

    using TGridSelection::Create;
    virtual bool Create(FPoint centre, short radiusLast, short radiusFirst, int rows, int cols);
    virtual bool Create(FPoint centre, short radiusLast, short radiusFirst, double span, int rows, int cols);

    virtual void CopyGridSelection(const NFGridSelection& other);
    virtual void CopyGridSelection(const NGridSelection& other);
};
