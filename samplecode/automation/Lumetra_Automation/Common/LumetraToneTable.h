#pragma once

// LumetraToneTable: how the simulation shades a fill colour with the
// photograph. A table of 256 entries maps a shading value g (0..255: the
// photograph's luminance or the shadows channel) to a level L in 0..510:
// levels up to 255 darken (255 keeps the colour), levels above lighten
// towards white (510). The table follows the panel's contrast, brightness
// and light (signed percentages) in that order; the rounding rules are the
// simulation's, so equal settings give equal bytes everywhere.

#include <array>
#include <cstdint>

namespace lumetratone {

using TToneTable = std::array<int32_t, 256>;

// floor(v + 0.5) for v >= 0, ceil(v - 0.5) below: half away from zero.
double Nearest(double v);

TToneTable Build(int16_t contrast, int16_t brightness, int16_t light);

// One colour byte f shaded by level L.
inline uint8_t Shade(uint8_t f, int32_t L)
{
    if (L > 255)
        return static_cast<uint8_t>(255.0 - (255.0 - f) / 255.0 * (510 - L));
    return static_cast<uint8_t>((f * L + 255) >> 8);
}

// The shading value of a source pixel of a document of 1, 3 or 4 channels.
int32_t Luminance(const uint8_t* s, int channels);

} // namespace lumetratone
