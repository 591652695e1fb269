/*
 * Looks each byte up in _table through the shared plane walk; Filter only forwards to the virtual
 * FilterByte, so a subclass can replace the byte loop alone.
 */
#include "CCurveIF.h"

#include "BytePlaneWalk.h"

CCurveIF::CCurveIF()
{
    for (int k = 0; k < 256; ++k)
        _table[k] = uint8_t(k);
}

CCurveIF::~CCurveIF() = default;

int16_t CCurveIF::Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    return FilterByte(src, dst, srcRect, dstRect);
}

int16_t CCurveIF::FilterByte(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    return qelsep::MapPlanes(src, dst, srcRect, dstRect, [this](uint8_t v) { return _table[v]; });
}
