#pragma once

// NPolygon: the point-in-polygon test of the simulation's panels. Vertices
// are NPoint (vertical, then horizontal); x is the horizontal and y the
// vertical coordinate. A point on the boundary (within 0.0001 of a
// horizontal or vertical edge, or exactly on a slanted one) is inside; a ray
// through a vertex counts a crossing once where the outline passes through
// it and twice where it only touches it.

#include "NPointRect.h"

#include <cmath>

template <typename T> class NPolygon {
public:
    NPolygon() = delete;

    static bool PtInPolygon(const NPoint<T>* vertices, int count, T x, T y);
};

namespace qelpolygon {

// The half-open range between two values: a < v <= b when a <= b, else
// b <= v < a (the order of the polygon's edge).
template <typename T> bool InHalfOpen(T v, T first, T second)
{
    return second <= first ? (second < v && v <= first) : (first <= v && v < second);
}

} // namespace qelpolygon

// Defined here so that the simulation filter, which asks once a pixel,
// inlines it with the vertex count it passes.
template <typename T> inline bool NPolygon<T>::PtInPolygon(const NPoint<T>* vertices, int count, T x, T y)
{
    if (!vertices || count < 1)
        return false;
    constexpr T eps = T(0.0001);
    int crossings = 0;
    T prevX = vertices[count - 1].h;
    for (int i = 0; i < count; ++i) {
        // The next vertex, wrapping without a division: this runs for every
        // pixel of a panel.
        const int next = i + 1 == count ? 0 : i + 1;
        const T x1 = vertices[i].h, y1 = vertices[i].v;
        const T x2 = vertices[next].h, y2 = vertices[next].v;
        if (x1 != x2) {
            if (qelpolygon::InHalfOpen(x, x1, x2)) {
                if (y1 != y2) {
                    const T yE = y1 + (x - x1) * (y1 - y2) / (x1 - x2);
                    if (y <= yE) {
                        if (yE == y)
                            return true;
                        if (yE < y1 - eps || yE > y1 + eps) {
                            if (qelpolygon::InHalfOpen(yE, y1, y2))
                                crossings += 1;
                        } else {
                            const bool between = (prevX < x && x < x2) || (x2 < x && x < prevX);
                            crossings += between ? 1 : 2;
                        }
                    }
                } else {
                    if (std::abs(y - y1) <= eps)
                        return true;
                    if (y <= y1)
                        crossings += 1;
                }
            }
        } else if (std::abs(x - x1) <= eps && qelpolygon::InHalfOpen(y, y1, y2)) {
            return true;
        }
        prevX = x1;
    }
    return crossings % 2 == 1;
}

extern template class NPolygon<double>;
