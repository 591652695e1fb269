#pragma once

// CFGridSelection: the float grid with one selection flag per point; see
// TGridSelectionOf for the selection rules and the stream. An integer
// selection grid converts into it with its flags unchanged.
#include "CFGrid.h"
#include "CGridSelection.h"
#include "TGridSelectionOf.h"

class CFGridSelection : public TGridSelectionOf<CFGrid> {
public:
    explicit CFGridSelection(CMemoryController* controller);
    CFGridSelection(const CFGridSelection& source);
    CFGridSelection& operator=(const CFGridSelection& source);
    CFGridSelection& operator=(const CGridSelection& source);
    ~CFGridSelection() override;

    using TGridSelectionOf::Create;
    using TGridSelectionOf::CopyGridSelection;
    // The polar grids with 16-bit radii, as older callers pass them.
    virtual bool Create(qelTypes::FPoint centre, short r1, short r2, int rows, int columns);
    virtual bool Create(qelTypes::FPoint centre, short r1, short r2, double span, int rows, int columns);
    // The integer grid's points as floats and its flags as they are.
    virtual bool CopyGridSelection(const CGridSelection& source);
};
