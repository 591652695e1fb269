/*
 * Subtracts three byte tables from the hue, saturation and brightness curves, changing none if any
 * table is null.
 */
#include "CSepFilterHSB.h"

uint32_t CSepFilterHSB::GetClassID()
{
    return QelFourCC("sHSB");
}

int CSepFilterHSB::SubtractCurve(const uint8_t* hue, const uint8_t* saturation, const uint8_t* brightness,
                                 int count)
{
    if (!hue || !saturation || !brightness)
        return 0;
    return AddCurve(hue, saturation, brightness, count, -1);
}
