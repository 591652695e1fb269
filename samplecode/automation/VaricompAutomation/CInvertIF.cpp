/*
 * Inverts by bitwise complement, which for a byte equals 255 minus it: 10 becomes 245.
 */
#include "CInvertIF.h"

#include "BytePlaneWalk.h"

CInvertIF::~CInvertIF() = default;

int16_t CInvertIF::Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    return qelsep::MapPlanes(src, dst, srcRect, dstRect, [](uint8_t v) { return uint8_t(~v); });
}
