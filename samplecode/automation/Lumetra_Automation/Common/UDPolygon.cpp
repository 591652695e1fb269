#include "UDPolygon.h"

#include "NPolygon.h"

#include <climits>

bool UDPolygon::PtInPolygon(const qelTypes::DPoint* points, int64_t count, double x, double y)
{
    // The shared test counts in int; a polygon of more points than that is
    // not one a panel can have, and none is never inside.
    if (!points || count < 1 || count > INT_MAX)
        return false;
    return NPolygon<double>::PtInPolygon(points, static_cast<int>(count), x, y);
}
