#pragma once

// The drawer's small records: points and rectangles over a number type
// (vertical first, then horizontal; top, left, bottom, right), 16-bit RGB
// colours (0 to 65535 per component, opaque), font metrics in drawing units
// at the current text size, and an affine matrix
// (x' = a x + c y + tx, y' = b x + d y + ty).

#include "qelTypes.h" // the platform's colour record
#include "NPointRect.h"

#include <cstdint>

class NRGBColor {
public:
    NRGBColor() = default;
    NRGBColor(uint16_t r, uint16_t g, uint16_t b) : red(r), green(g), blue(b) {}
    NRGBColor(const NRGBColor&) = default;
    NRGBColor& operator=(const NRGBColor&) = default;
    virtual ~NRGBColor() = default;
    bool operator==(const NRGBColor& o) const { return red == o.red && green == o.green && blue == o.blue; }

    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;
};

// ascent + descent + leading; descent is positive below the baseline;
// maxWidth is the right edge of the font's bounding box.
struct NDrawerFontInfo {
    double height = 0;
    double ascent = 0;
    double descent = 0;
    double leading = 0;
    double maxWidth = 0;
    double capHeight = 0;
};

struct NDrawerTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};
