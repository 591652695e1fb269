#pragma once

// The colour that stands for a channel in the trapping dialogs: the first
// colour of the coloration item's gradient, in the host's colour space
// numbering (CMYK inverted, as the host counts ink), as 8-bit components.
// TrappingChannelColorRGB brings it to RGB through the colour converter;
// false when there is no such item or the conversion fails (the caller
// keeps black).

#include <cstdint>

class NColoration;
class NColorationItem;

bool TrappingChannelColor(const NColorationItem& item, uint8_t components[4], int16_t& space);
bool TrappingChannelColorRGB(NColoration* coloration, int index, uint8_t rgb[3]);
