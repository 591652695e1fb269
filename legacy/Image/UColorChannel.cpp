/*
 * Turns stored colour components into bytes by exact integer scaling or by taking the low byte,
 * depending on the colour space. Components a space does not have are left as the caller had them.
 */
#include "UColorChannel.h"

#include <cstdlib>

namespace {

// v x multiplier / divisor, rounded half away from zero in exact arithmetic.
int RoundedScale(int16_t v, int multiplier, int divisor)
{
    const long n = long(v) * multiplier;
    // Doubling both sides adds the half without fractions: 50 x 255 / 100 gives (25500 + 100) /
    // 200 = 128. Working on the magnitude makes -50 give -128.
    const long q = (2 * std::labs(n) + divisor) / (2L * divisor);
    return int(n < 0 ? -q : q);
}

uint8_t Scaled(int16_t v, int multiplier, int divisor)
{
    return uint8_t(RoundedScale(v, multiplier, divisor) & 0xFF);
}

uint8_t LowByte(int16_t v)
{
    return uint8_t(uint16_t(v) & 0xFF);
}

} // namespace

void UColorChannel::ColorChannelToColor(const int16_t stored[4], uint8_t out[4], int16_t colorSpace)
{
    switch (colorSpace) {
    case 1:
    case 5:
        out[0] = Scaled(stored[0], 255, 359);
        out[1] = Scaled(stored[1], 255, 100);
        out[2] = Scaled(stored[2], 255, 100);
        break;
    case 2:
        for (int i = 0; i < 4; ++i)
            out[i] = uint8_t((255 - RoundedScale(stored[i], 255, 100)) & 0xFF);
        break;
    case 3:
        out[0] = Scaled(stored[0], 255, 100);
        // Shifts a signed value to an unsigned byte: -128 becomes 0, 0 becomes 128 and 127 becomes
        // 255.
        out[1] = uint8_t(LowByte(stored[1]) - 128);
        out[2] = uint8_t(LowByte(stored[2]) - 128);
        break;
    case 4:
        out[0] = LowByte(stored[0]);
        break;
    case 0:
    case 6:
        for (int i = 0; i < 3; ++i)
            out[i] = LowByte(stored[i]);
        break;
    default:
        break;
    }
}
