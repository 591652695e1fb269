/*
 * Builds polar grids and takes over other selections by letting NFGrid do the work on the points
 * first and then bringing the flags to match them.
 */
#include "NFGridSelection.h"

NFGridSelection& NFGridSelection::operator=(const NFGridSelection& other)
{
    if (this != &other)
        CopyGridSelection(other);
    return *this;
}

NFGridSelection& NFGridSelection::operator=(const NGridSelection& other)
{
    CopyGridSelection(other);
    return *this;
}

NFGridSelection::~NFGridSelection() = default;

bool NFGridSelection::Create(FPoint centre, short radiusLast, short radiusFirst, int rows, int cols)
{
    // A refused grid ends the expression before Balance, so the flags then stay with the old
    // points.
    return NFGrid::Create(centre, double(radiusLast), double(radiusFirst), rows, cols) && Balance(0);
}

bool NFGridSelection::Create(FPoint centre, short radiusLast, short radiusFirst, double span, int rows,
                             int cols)
{
    return NFGrid::Create(centre, double(radiusLast), double(radiusFirst), span, rows, cols) && Balance(0);
}

void NFGridSelection::CopyGridSelection(const NFGridSelection& other)
{
    _copySelection(other);
}

void NFGridSelection::CopyGridSelection(const NGridSelection& other)
{
    // Points go first and flags second, so both end with the source's counts.
    NFGrid::CopyGrid(other);
    _flags = other.Flags();
}
