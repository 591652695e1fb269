#pragma once

// The four ways an 8-bit gray plane becomes a bitmap (1 = black): a
// threshold at half grey, an 8 x 8 ordered pattern dither, Floyd-Steinberg
// diffusion and a halftone screen of round, diamond, elliptic, line, square
// or cross dots at a frequency in lines per inch and an angle in degrees.
// The screen ranks every point of a cell by its spot value, so a tone of t
// per cent inks t per cent of each cell whatever the shape.

#include "Document.h"

namespace qelhost {

struct ScreenSettings {
    double resolution = 72; // pixels per inch of the bitmap
    double frequency = 53;  // lines per inch
    double angle = 45;      // degrees
    uint32_t shape = 0x526E6420; // 'Rnd '
};

// `gray` already at the bitmap's size; `method` 'Thrh', 'PtnD', 'DfnD' or 'HlfS'.
PlanePtr ScreenToBitmap(const Plane& gray, uint32_t method, const ScreenSettings& screen);

} // namespace qelhost
