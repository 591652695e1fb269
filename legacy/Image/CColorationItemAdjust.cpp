// Hue, saturation and lightness adjustments of an item's stops, made on RGB
// whatever the item's colour space.
#include "CColorationItem.h"

#include "CStConvertColor.h"
#include "UColor8HSB.h"
#include "UColor8HSL.h"
#include "UColorGradient.h"

#include <algorithm>

namespace {

struct THSL {
    float h, s, l;
};

THSL toHSL(const unsigned char* rgb)
{
    const double r = rgb[0] / 255.0, g = rgb[1] / 255.0, b = rgb[2] / 255.0;
    const double max = std::max({r, g, b}), min = std::min({r, g, b});
    const double l = (max + min) * 0.5;
    double h = 0.0, s = 0.0;
    if (max != min) {
        const double d = max - min;
        s = l < 0.5 ? d / (max + min) : d / (2.0 - max - min);
        if (r == max)
            h = (g - b) / d;
        if (g == max)
            h = (b - r) / d + 2.0;
        if (b == max)
            h = (r - g) / d + 4.0;
        h = (h < 0.0 ? h + 6.0 : h) / 6.0;
    }
    return {static_cast<float>(h), static_cast<float>(s), static_cast<float>(l)};
}

float hueShift(long hue)
{
    return static_cast<float>(hue % 360) / 360.0f;
}

float addHue(float h, float shift)
{
    h += shift;
    return h > 1.0f ? h - 1.0f : h;
}

// S' or L' under a percent change.
float towards(float value, long percent)
{
    const float amount = static_cast<float>(percent) / 100.0f;
    return percent > 0 ? value + (1.0f - value) * amount : value + value * amount;
}

void fromHSL(const THSL& c, unsigned char* rgb)
{
    unsigned r, g, b;
    UColor8HSL::CalculateRGB(c.h, c.s, c.l, &r, &g, &b);
    rgb[0] = static_cast<unsigned char>(r);
    rgb[1] = static_cast<unsigned char>(g);
    rgb[2] = static_cast<unsigned char>(b);
}

// The hue of the HSB model, 0..1.
float hsbHue(const unsigned char* rgb, float* s, float* v)
{
    const int r = rgb[0], g = rgb[1], b = rgb[2];
    const int max = std::max({r, g, b}), min = std::min({r, g, b});
    *s = *v = 0.0f;
    if (max == 0)
        return 0.0f;
    *v = static_cast<float>(max / 255.0);
    *s = static_cast<float>(static_cast<double>(max - min) / max);
    if (*s == 0.0f)
        return 0.0f;
    const double d = max - min;
    const double rr = (max - r) / d, gg = (max - g) / d, bb = (max - b) / d;
    double h;
    if (r == max)
        h = g == min ? 5.0 + bb : 1.0 - gg;
    else if (g == max)
        h = b == min ? 1.0 + rr : 3.0 - bb;
    else
        h = r == min ? 3.0 + gg : 5.0 - rr;
    return static_cast<float>(h / 6.0);
}

bool convert(unsigned char* colour, short from, short to)
{
    return CStConvertColor::ConvertColor(colour, from, to, nullptr, nullptr, -1, -1, nullptr, -1, -1, false, -1,
                                         nullptr);
}

} // namespace

template <class Change> void CColorationItem::_adjustStops(int entries, Change change)
{
    if (IsInkEnable())
        return;
    TGradient copy = _gradient;
    for (int i = 0; i < entries; ++i) {
        if (!copy.stops[i])
            continue;
        unsigned char colour[4];
        std::copy(copy.colors[i], copy.colors[i] + 4, colour);
        convert(colour, _colorSpace, 0);
        change(colour);
        convert(colour, 0, _colorSpace);
        std::copy(colour, colour + 4, copy.colors[i]);
    }
    UColorGradient::UpdateGradient(&copy.colors[0][0], copy.stops, 256, _colorSpace);
    SetChannelGradient(&copy, _colorSpace, nullptr, 0);
}

void CColorationItem::ChangeChannelColorHSL(long hue, long saturation, long lightness)
{
    const float shift = hueShift(hue);
    _adjustStops(255, [&](unsigned char* rgb) {
        THSL c = toHSL(rgb);
        c.h = addHue(c.h, shift);
        c.s = towards(c.s, saturation);
        c.l = towards(c.l, lightness);
        fromHSL(c, rgb);
    });
}

void CColorationItem::ChangeChannelColorHue(long hue)
{
    const float shift = hueShift(hue);
    _adjustStops(256, [&](unsigned char* rgb) {
        float s, v;
        const float h = addHue(hsbHue(rgb, &s, &v), shift);
        unsigned r, g, b;
        UColor8HSB::CalculateRGB(h, s, v, &r, &g, &b);
        rgb[0] = static_cast<unsigned char>(r);
        rgb[1] = static_cast<unsigned char>(g);
        rgb[2] = static_cast<unsigned char>(b);
    });
}

void CColorationItem::ChangeChannelColorSaturation(long saturation)
{
    _adjustStops(256, [&](unsigned char* rgb) {
        THSL c = toHSL(rgb);
        c.s = towards(c.s, saturation);
        fromHSL(c, rgb);
    });
}

void CColorationItem::ChangeChannelColorLightness(long lightness)
{
    _adjustStops(256, [&](unsigned char* rgb) {
        THSL c = toHSL(rgb);
        c.l = towards(c.l, lightness);
        fromHSL(c, rgb);
    });
}
