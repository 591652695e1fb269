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
};
