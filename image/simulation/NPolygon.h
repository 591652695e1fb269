#pragma once

// NPolygon: the point-in-polygon test of the simulation's panels. Vertices
// are NPoint (vertical, then horizontal); x is the horizontal and y the
// vertical coordinate. A point on the boundary (within 0.0001 of a
// horizontal or vertical edge, or exactly on a slanted one) is inside; a ray
// through a vertex counts a crossing once where the outline passes through
// it and twice where it only touches it.

#include "NPointRect.h"

template <typename T> class NPolygon {
public:
    NPolygon() = delete;

    static bool PtInPolygon(const NPoint<T>* vertices, int count, T x, T y);
};

extern template class NPolygon<double>;
