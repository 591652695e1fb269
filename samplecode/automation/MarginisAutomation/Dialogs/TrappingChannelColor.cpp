/*
 * Turns the first gradient colour of a coloration item into bytes, and on request into RGB. The
 * RGB function looks the item up, calls the other one and converts its result.
 */
#include "TrappingChannelColor.h"

#include "CStConvertColor.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NGradient.h"

#include <algorithm>
#include <cmath>

bool TrappingChannelColor(const NColorationItem& item, uint8_t components[4], int16_t& space)
{
    NColor colour = item.Gradient()[0];
    space = int16_t(NColor::SpaceNative2PS(colour.Space()));
    // Inverted before the loop, so that missing components stay 0.
    if (colour.Space() == NColor::kSpaceCMYK)
        colour.InvertComponents();
    for (unsigned i = 0; i < 4; ++i) {
        const double v = i < colour.Components() ? colour[i] : 0.0;
        // Clamped first, then rounded: 0.5 gives 127.5 and so 128, while 1.2 gives 255.
        components[i] = uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
    }
    return true;
}

bool TrappingChannelColorRGB(NColoration* coloration, int index, uint8_t rgb[3])
{
    if (!coloration || index < 0)
        return false;
    NColorationItem* item = coloration->GetAt(unsigned(index));
    if (!item)
        return false;
    uint8_t bytes[5] = {};
    int16_t space = 0;
    TrappingChannelColor(*item, bytes, space);
    // Space 0 is RGB already and skips the converter. On failure rgb is left untouched.
    if (space != 0 && !CStConvertColor::ConvertColor(bytes, space, 0, nullptr, nullptr, -1, -1, nullptr, -1, -1,
                                                     false, -1, nullptr))
        return false;
    std::copy(bytes, bytes + 3, rgb);
    return true;
}
