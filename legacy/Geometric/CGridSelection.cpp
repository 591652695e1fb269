/*
 * Passes construction and assignment to the selection template, so flags and points are copied by
 * its rules alone.
 */
#include "CGridSelection.h"

CGridSelection::CGridSelection(CMemoryController* controller) : TGridSelectionOf(controller) {}

CGridSelection::CGridSelection(const CGridSelection& source) : TGridSelectionOf(source) {}

CGridSelection& CGridSelection::operator=(const CGridSelection& source)
{
    TGridSelectionOf::operator=(source);
    return *this;
}

CGridSelection::~CGridSelection() = default;
