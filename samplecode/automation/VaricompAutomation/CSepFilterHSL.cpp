/*
 * Subtracts byte tables through AddCurve with factor -1, leaving null tables to its per-curve
 * handling.
 */
#include "CSepFilterHSL.h"

uint32_t CSepFilterHSL::GetClassID()
{
    return QelFourCC("sHSL");
}

int CSepFilterHSL::SubtractCurve(const uint8_t* hue, const uint8_t* saturation, const uint8_t* lightness,
                                 int count)
{
    return AddCurve(hue, saturation, lightness, count, -1);
}
