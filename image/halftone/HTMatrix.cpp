/*
 * Fills the cells from a constant table, permutes them in place, and derives where a band starts
 * reading them. The constructor sets the dimensions before filling, because at() multiplies by the
 * column count. Make reads just those dimensions, so it needs a constructed matrix but no
 * thresholds.
 */
#include "HTMatrix.h"

#include "HTThresholdTables.h"

#include <utility>

namespace qelht {

HTMatrix::HTMatrix(double xres, double yres, int shuffle)
{
    const double r = yres != 0 ? xres / yres : 1.0;
    const uint16_t* table = kSquareTable;
    int tableColumns = kSquareSide;
    int tableRows = kSquareSide;
    bool transposed = false;
    // Tested before 2:1, whose conditions these ratios also meet.
    if (r >= 4 || r <= 0.25) {
        table = kFourToOneTable;
        tableColumns = kFourToOneColumns;
        tableRows = kFourToOneRows;
        transposed = r <= 0.25;
    } else if (r >= 2 || r <= 0.5) {
        table = kTwoToOneTable;
        tableColumns = kTwoToOneColumns;
        tableRows = kTwoToOneRows;
        transposed = r <= 0.5;
    }
    _columns = transposed ? tableRows : tableColumns;
    _rows = transposed ? tableColumns : tableRows;
    _cells.resize(size_t(_columns) * size_t(_rows));
    for (int k = 0; k < _rows; ++k)
        for (int j = 0; j < _columns; ++j)
            at(k, j) = transposed ? table[size_t(j) * size_t(tableColumns) + size_t(k)]
                                  : table[size_t(k) * size_t(tableColumns) + size_t(j)];
    const int s = shuffle;
    if (s <= 1)
        return;
    if (_columns > s)
        for (int row = s; row < _rows; row += s) {
            // Rotates the entries s apart by one step: with 5 columns and s = 2, columns 0, 2, 4
            // take the values of 2, 4, 0, so no threshold is lost.
            const int32_t first = at(row, 0);
            int c = 0;
            for (; c + s < _columns; c += s)
                at(row, c) = at(row, c + s);
            at(row, c) = first;
        }
    // Moves cells the row pass has already changed, so the order of the passes matters.
    if (_rows > s)
        for (int column = s; column < _columns; column += s) {
            const int32_t first = at(0, column);
            int r0 = 0;
            for (; r0 + s < _rows; r0 += s)
                at(r0, column) = at(r0 + s, column);
            at(r0, column) = first;
        }
}

HTPlacement HTPlacement::Make(const HTMatrix& m, int band, int bandCount, int offsetX, int offsetY, int shuffle,
                              bool bandRows)
{
    // A band count below 1 would divide by zero: one band.
    if (bandCount < 1)
        bandCount = 1;
    HTPlacement p;
    // Widened to 64 bits before multiplying; band 1 of 4 on 257 columns starts at 64.
    p.colOffset = offsetX >= 0 ? offsetX : int(int64_t(band) * m.columns() / bandCount);
    p.rowOffset = offsetY >= 0 ? offsetY : 0;
    // Replaces even an explicit offsetY.
    if (bandRows && shuffle > 0)
        p.rowOffset = int(int64_t(band) * m.rows() / bandCount);
    return p;
}

} // namespace qelht
