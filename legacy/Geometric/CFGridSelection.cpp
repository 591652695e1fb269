/*
 * Joins the float grid to the selection template and converts integer selection grids, points
 * before flags. The short-radius Create forms only widen their radii and pass on to the template's
 * versions.
 */
#include "CFGridSelection.h"

CFGridSelection::CFGridSelection(CMemoryController* controller) : TGridSelectionOf(controller) {}

CFGridSelection::CFGridSelection(const CFGridSelection& source) : TGridSelectionOf(source) {}

CFGridSelection& CFGridSelection::operator=(const CFGridSelection& source)
{
    TGridSelectionOf::operator=(source);
    return *this;
}

CFGridSelection& CFGridSelection::operator=(const CGridSelection& source)
{
    CopyGridSelection(source);
    return *this;
}

CFGridSelection::~CFGridSelection() = default;

bool CFGridSelection::Create(qelTypes::FPoint centre, short r1, short r2, int rows, int columns)
{
    // The qualified name reaches the template's double version and cannot come back to this
    // overload.
    return TGridSelectionOf::Create(centre, static_cast<double>(r1), static_cast<double>(r2), rows, columns);
}

bool CFGridSelection::Create(qelTypes::FPoint centre, short r1, short r2, double span, int rows, int columns)
{
    return TGridSelectionOf::Create(centre, static_cast<double>(r1), static_cast<double>(r2), span, rows,
                                    columns);
}

bool CFGridSelection::CopyGridSelection(const CGridSelection& source)
{
    // The flags are replaced only once the points have been taken over, so a refused reshape
    // leaves the old flags. The assignment operator discards this result.
    if (!CFGrid::CopyGrid(source))
        return false;
    *_selection = *source.GetSelectionArray();
    return true;
}
