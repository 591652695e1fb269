#pragma once

// UDPolygon: the point-in-polygon test that decides which preview pixels a
// simulation sector covers. Vertices are DPoint (vertical, then horizontal,
// doubles); x is compared with the horizontal and y with the vertical
// coordinates. A point on the boundary is inside: within 0.0001 of a
// horizontal or vertical edge, or exactly on a sloped one. Edges take their
// spans half-open, and a crossing through a vertex counts once where the
// outline passes through it and twice where it only touches it. Fewer than
// one point is never inside. The arithmetic is the simulation model's own
// test (NPolygon), so the model and the plug-in agree on every pixel.

#include "NPointRect.h"

#include <cstdint>

namespace qelTypes {
using DPoint = NPoint<double>;
}

class UDPolygon {
public:
    UDPolygon() = delete;

    static bool PtInPolygon(const qelTypes::DPoint* points, int64_t count, double x, double y);
};
