/*
 * Turns a cell position into a running number within the grid and then into a container item,
 * shifting it past the background and counting over disabled items where asked.
 */
#include "ULayoutCells.h"

#include "CContainerMarked.h"
#include "CLayoutContainer.h"

namespace ULayoutCells {

namespace {

constexpr uint64_t kDisabledMark = 4;
constexpr uint64_t kHidesBackground = 0x1000000;

} // namespace

long ItemOfCell(CContainerMarked& container, const CLayoutContainer& body, long rows, long columns, long page,
                bool rowMajor, bool activeOnly, bool skipBackground, long column, long row)
{
    const bool rowsLimited = rows != -1;
    const bool columnsLimited = columns != -1;
    if (!rowsLimited && !columnsLimited)
        return -1;
    if ((columnsLimited && column >= columns) || (rowsLimited && row >= rows))
        return -1;
    const bool alongRows = !rowsLimited || (columnsLimited && rowMajor);
    // With 4 columns and 3 rows, column 1 of row 2 is 2 * 4 + 1 = 9 along the rows or 1 * 3 + 2 =
    // 5 down the columns; page 2 adds 12.
    int64_t index = alongRows ? int64_t(row) * columns + column : int64_t(column) * rows + row;
    if (rowsLimited && columnsLimited)
        index += int64_t(columns) * rows * (page - 1);
    const int count = container.CountItems();
    const int base = container.BaseItem();
    if (index < 0 || index >= count)
        return -1;
    const bool background = skipBackground && (container.GetFlags() & kHidesBackground) == 0;
    if (!activeOnly)
        index += background;
    else {
        // A disabled first item is already passed over by the search, so shifting for it as well
        // would lose an active item.
        if (background && !container.TestItemBit(body.GetIndexOrder(base), kDisabledMark))
            ++index;
        int64_t seen = -1;
        int64_t position = 0;
        for (; position < count; ++position)
            if (!container.TestItemBit(body.GetIndexOrder(base + int(position)), kDisabledMark) && ++seen == index)
                break;
        index = position;
    }
    // Checked again because the background shift or a search that ran out can leave index at
    // count.
    return index < count ? long(base + index) : -1;
}

} // namespace ULayoutCells
