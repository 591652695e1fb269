/*
 * Builds polar grids and copies for the integer grid with selection flags, changing the points
 * through NGrid before the flags are reset.
 */
#include "NGridSelection.h"

NGridSelection& NGridSelection::operator=(const NGridSelection& other)
{
    if (this != &other)
        CopyGridSelection(other);
    return *this;
}

NGridSelection::~NGridSelection() = default;

bool NGridSelection::Create(Point centre, short radiusLast, short radiusFirst, int rows, int cols)
{
    // Balance needs the new counts, so it runs after the grid is built and not at all when that
    // fails.
    return NGrid::Create(centre, radiusLast, radiusFirst, rows, cols) && Balance(0);
}

bool NGridSelection::Create(Point centre, short radiusLast, short radiusFirst, double span, int rows,
                            int cols)
{
    return NGrid::Create(centre, radiusLast, radiusFirst, span, rows, cols) && Balance(0);
}

void NGridSelection::CopyGridSelection(const NGridSelection& other)
{
    _copySelection(other);
}
