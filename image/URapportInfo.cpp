#include "URapportInfo.h"

#include <cmath>
#include <limits>

namespace {

int32_t scaled(int32_t value, double factor)
{
    const double v = std::round(double(value) * factor);
    if (v > double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (v < double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

} // namespace

void URapportInfo::UpdateRapport(qelTypes::TVRapportInfo& record, uint32_t width, uint32_t height)
{
    const int64_t oldWidth = int64_t(record.rapportRect.right) - record.rapportRect.left;
    const int64_t oldHeight = int64_t(record.rapportRect.bottom) - record.rapportRect.top;
    const auto w = int32_t(std::min<uint32_t>(width, uint32_t(std::numeric_limits<int32_t>::max())));
    const auto h = int32_t(std::min<uint32_t>(height, uint32_t(std::numeric_limits<int32_t>::max())));
    record.rapportRect = {0, 0, h, w};
    if (oldWidth <= 0 || oldHeight <= 0)
        return;
    const double fx = double(w) / double(oldWidth);
    const double fy = double(h) / double(oldHeight);
    if (fx == 1.0 && fy == 1.0)
        return;
    record.finalRect = {scaled(record.finalRect.top, fy), scaled(record.finalRect.left, fx),
                        scaled(record.finalRect.bottom, fy), scaled(record.finalRect.right, fx)};
    record.offsetVertical = scaled(record.offsetVertical, fy);
    record.offsetHorizontal = scaled(record.offsetHorizontal, fx);
    // A drop in pixels runs along the repeat's other direction.
    if (record.dropDenominator == 0)
        record.dropNumerator = scaled(record.dropNumerator, record.horizontal ? fy : fx);
}
