#pragma once

// Points and rectangles over a number type: a point holds its vertical
// coordinate first, then its horizontal one; a rectangle top, left, bottom,
// right. Shared by the layouts' drawer and the fabric simulation's geometry.

template <typename T> struct NPoint {
    T v = 0;
    T h = 0;
};

template <typename T> struct NRect {
    T top = 0;
    T left = 0;
    T bottom = 0;
    T right = 0;
    T Width() const { return right - left; }
    T Height() const { return bottom - top; }

    // Moves cell to the next cell of a grid of width x height cells laid from
    // (originH, originV) over this rectangle, cells clipped at its right and
    // bottom: along the row (horizontal) or down the column, then to the
    // start of the next row (column), whose counter moves on while the other
    // restarts from this rectangle's own edge. After the last cell, or for a
    // grid without size, the cell is all zero and the answer false.
    bool IterateNext(NRect& cell, T width, T height, T originH, T originV, bool horizontal, T& column,
                     T& row) const
    {
        if (width <= 0 || height <= 0) {
            cell = NRect{};
            return false;
        }
        if (horizontal) {
            if (cell.right < right) {
                cell.left = cell.right;
                cell.right = cell.left + width < right ? cell.left + width : right;
                ++column;
                return true;
            }
            ++row;
            if (cell.bottom < bottom) {
                cell.top = cell.bottom;
                cell.bottom = cell.top + height < bottom ? cell.top + height : bottom;
                cell.left = left;
                const T end = left + width - (left - originH) % width;
                cell.right = end < right ? end : right;
                column = (left - originH) / width;
                return true;
            }
        } else {
            if (cell.bottom < bottom) {
                cell.top = cell.bottom;
                cell.bottom = cell.top + height < bottom ? cell.top + height : bottom;
                ++row;
                return true;
            }
            ++column;
            if (cell.right < right) {
                cell.left = cell.right;
                cell.right = cell.left + width < right ? cell.left + width : right;
                cell.top = top;
                const T end = top + height - (top - originV) % height;
                cell.bottom = end < bottom ? end : bottom;
                row = (top - originV) / height;
                return true;
            }
        }
        cell = NRect{};
        return false;
    }
};
