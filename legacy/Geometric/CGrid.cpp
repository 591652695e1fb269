/*
 * Passes construction and assignment straight to the grid template, which does all the work.
 */
#include "CGrid.h"

CGrid::CGrid(CMemoryController* controller) : TGridMesh(controller) {}

CGrid::CGrid(const CGrid& source) : TGridMesh(source) {}

CGrid& CGrid::operator=(const CGrid& source)
{
    TGridMesh::operator=(source);
    return *this;
}

CGrid::~CGrid() = default;
