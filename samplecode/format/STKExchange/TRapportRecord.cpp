/*
 * Builds the repeat record and converts between its stored fraction and a drop in pixels.
 */
#include "TRapportRecord.h"

TRapportRecord::TRapportRecord(int16_t numerator, int16_t denominator, int16_t bottom, int16_t right)
{
    _b.SetI16BE(2, numerator);
    _b.SetI16BE(4, denominator);
    _b.SetI16BE(12, bottom);
    _b.SetI16BE(14, right);
    _b.SetI16BE(24, bottom);
    _b.SetI16BE(26, right);
}

uint32_t TRapportRecord::WriterDrop(uint32_t height) const
{
    if (Flag() != 0 || height == 0)
        return 0;
    int64_t t = Denominator() != 0 ? int64_t(height) * Numerator() / Denominator() : int64_t(Numerator());
    t %= int64_t(height);
    // The remainder of a negative numerator is negative, so it is brought into 0 to height - 1.
    if (t < 0)
        t += height;
    return t != 0 ? uint32_t(int64_t(height) - t) : 0;
}

TRapportRecord TRapportRecord::FromDrop(uint32_t drop, uint32_t height, int16_t bottom, int16_t right)
{
    if (drop == 0 || drop >= height)
        return TRapportRecord(1, 1, bottom, right);
    const uint32_t rest = height - drop;
    // Height 100, drop 75: the rest, 25, divides it, giving 1/4; drop 25 leaves 75, stored as
    // pixels with denominator 0.
    if (height % rest != 0)
        return TRapportRecord(int16_t(rest), 0, bottom, right);
    return TRapportRecord(1, int16_t(height / rest), bottom, right);
}
