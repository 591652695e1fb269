#pragma once

// The arrangement of a colour layout's body cells over the items of a marked
// container, shared by the body's drawer and the layout image filter.
// Cells (column, row) count from the grid's origin. Without a row limit
// items run along the rows, without a column limit down the columns, with
// both along the rows when rowMajor is set and page by page (page from 1).
// skipBackground passes over the first item unless the container hides its
// background itself; activeOnly passes over the items marked disabled (4),
// in the body's order.

#include <cstdint>

class CContainerMarked;
class CLayoutContainer;

namespace ULayoutCells {

// The item a cell shows (base item included), or -1 for an empty cell.
long ItemOfCell(CContainerMarked& container, const CLayoutContainer& body, long rows, long columns, long page,
                bool rowMajor, bool activeOnly, bool skipBackground, long column, long row);

} // namespace ULayoutCells
