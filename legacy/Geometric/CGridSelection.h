#pragma once

// CGridSelection: the integer grid with one selection flag per point; see
// TGridSelectionOf for the selection rules and the stream.
#include "CGrid.h"
#include "TGridSelectionOf.h"

class CGridSelection : public TGridSelectionOf<CGrid> {
public:
    explicit CGridSelection(CMemoryController* controller);
    CGridSelection(const CGridSelection& source);
    CGridSelection& operator=(const CGridSelection& source);
    ~CGridSelection() override;
};
