// The formula conversions of 8-bit colours. Every pair goes through RGB
// except the direct routes (CMYK to gray, Lab to XYZ, XYZ to Lab); the
// intermediate RGB is written into the colour before the second step.

#include "CStConvertColor.h"

#include "UColor8HSL.h"
#include "UColor8XYZ.h"
#include "UColorSpaces.h"

#include <algorithm>
#include <cmath>

namespace {

using Byte = unsigned char;

Byte truncated(double v)
{
    return static_cast<Byte>(std::trunc(v));
}

// Integer arithmetic throughout.
void rgbToHsb(Byte* c)
{
    const int r = c[0], g = c[1], b = c[2];
    const int mx = std::max({r, g, b});
    const int mn = std::min({r, g, b});
    if (mx == 0) {
        c[0] = c[1] = c[2] = 0;
        return;
    }
    const int diff = mx - mn;
    const int s = diff * 255 / mx;
    int h = 0;
    if (s != 0) {
        const int rp = (mx - r) * 255 / diff;
        const int gp = (mx - g) * 255 / diff;
        const int bp = (mx - b) * 255 / diff;
        // Hue in sixths of the circle's 255 steps: 1530 is the whole
        // circle, which pure red (red the maximum, green and blue the
        // minimum) reaches from the magenta side and which is hue 0.
        int h6;
        if (r == mx)
            h6 = g == mn ? bp + 1275 : 255 - gp;
        else if (g == mx)
            h6 = b == mn ? rp + 255 : 765 - bp;
        else
            h6 = r == mn ? gp + 765 : 1275 - rp;
        h = (h6 % 1530) / 6;
    }
    c[0] = Byte(h);
    c[1] = Byte(s);
    c[2] = Byte(mx);
}

void rgbToCmyk(Byte* c)
{
    const double cy = (255 - c[0]) / 255.0;
    const double m = (255 - c[1]) / 255.0;
    const double y = (255 - c[2]) / 255.0;
    const double k = std::min({cy, m, y, 1.0});
    if (k == 1.0) {
        c[0] = c[1] = c[2] = 255;
        c[3] = 0;
        return;
    }
    c[3] = truncated((1.0 - k) * 255.0);
    const double ink[3] = {cy, m, y};
    for (int i = 0; i < 3; ++i)
        c[i] = truncated((1.0 - (ink[i] - k) / (1.0 - k)) * 255.0);
}

void rgbToLab(Byte* c)
{
    double xyz[3];
    UColor8XYZ::CalculateXYZ(c, xyz);
    UColor8XYZ::CalculateLab(float(xyz[0]), float(xyz[1]), float(xyz[2]), c);
}

void rgbToGray(Byte* c)
{
    c[0] = truncated(0.299 * c[0] + 0.5 + 0.587 * c[1] + 0.114 * c[2]);
}

// Integer arithmetic; divisions truncate toward zero.
void rgbToHsl(Byte* c)
{
    const int r = c[0], g = c[1], b = c[2];
    const int mx = std::max({r, g, b});
    const int mn = std::min({r, g, b});
    const int l = (mx + mn) >> 1;
    int h = 0, s = 0;
    if (mx != mn) {
        const int diff = mx - mn;
        s = diff * 255 / (mx + mn < 256 ? mx + mn : 510 - mx - mn);
        // Later tests override earlier ones when two components share the
        // maximum.
        if (r == mx)
            h = (g - b) * 255 / diff;
        if (g == mx)
            h = (b - r) * 255 / diff + 510;
        if (b == mx)
            h = (r - g) * 255 / diff + 1020;
        h = (h < 0 ? h + 1530 : h) / 6;
    }
    c[0] = Byte(h);
    c[1] = Byte(s);
    c[2] = Byte(l);
}

void rgbToXyz(Byte* c)
{
    double xyz[3];
    UColor8XYZ::CalculateXYZ(c, xyz);
    for (int i = 0; i < 3; ++i)
        c[i] = static_cast<Byte>(std::trunc(float(xyz[i]) + 0.5f));
}

void hsbToRgb(Byte* c)
{
    const double s = c[1] / 255.0;
    const double v = c[2] / 255.0;
    if (s == 0.0) {
        c[0] = c[1] = c[2] = truncated(v * 255.0);
        return;
    }
    const double h = c[0] / 255.0;
    const double h6 = h == 1.0 ? 0.0 : 6.0 * h;
    const int i = int(std::floor(h6));
    const double f = h6 - i;
    const double p = (1.0 - s) * v * 255.0;
    const double q = (1.0 - s * f) * v * 255.0;
    const double t = (1.0 - s * (1.0 - f)) * v * 255.0;
    const double w = v * 255.0;
    const double rgb[6][3] = {{w, t, p}, {q, w, p}, {p, w, t}, {p, q, w}, {t, p, w}, {w, p, q}};
    for (int k = 0; k < 3; ++k)
        c[k] = truncated(rgb[i][k]);
}

void cmykToRgb(Byte* c)
{
    const double k = (255 - c[3]) / 255.0;
    for (int i = 0; i < 3; ++i)
        c[i] = truncated(255.0 - ((255 - c[i]) / 255.0 * (1.0 - k) + k) * 255.0);
}

void cmykToGray(Byte* c)
{
    double d = 255.0 - (0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2]);
    if (d > 0.0)
        d = d + (-0.00392 * c[3] * c[3] + 255.0) * 0.333;
    else
        d = 255.0 - c[3];
    c[0] = d > 255.0 ? 0 : truncated(255.0 - d + 0.5);
}

void labToRgb(Byte* c)
{
    float xyz[3];
    UColor8XYZ::XYZFromLab(c, xyz);
    UColor8XYZ::CalculateRGB(xyz[0], xyz[1], xyz[2], c);
}

void labToXyz(Byte* c)
{
    float xyz[3];
    UColor8XYZ::XYZFromLab(c, xyz);
    for (int i = 0; i < 3; ++i)
        c[i] = static_cast<Byte>(std::clamp(std::trunc(xyz[i] + 0.5f), 0.0f, 255.0f));
}

void hslToRgb(Byte* c)
{
    Byte rgb[3];
    UColor8HSL::CalculateRGB(c, rgb);
    std::copy(rgb, rgb + 3, c);
}

void xyzToRgb(Byte* c)
{
    UColor8XYZ::CalculateRGB(c, c);
}

void xyzToLab(Byte* c)
{
    UColor8XYZ::CalculateLab(float(c[0]), float(c[1]), float(c[2]), c);
}

using Step = void (*)(Byte*);

// Into RGB from each space (gray has none: it fails as a source).
Step toRgb(short space)
{
    switch (space) {
    case kSpaceHSB:
        return hsbToRgb;
    case kSpaceCMYK:
        return cmykToRgb;
    case kSpaceLab:
        return labToRgb;
    case kSpaceHSL:
        return hslToRgb;
    case kSpaceXYZ:
        return xyzToRgb;
    default:
        return nullptr;
    }
}

Step fromRgb(short space)
{
    switch (space) {
    case kSpaceHSB:
        return rgbToHsb;
    case kSpaceCMYK:
        return rgbToCmyk;
    case kSpaceLab:
        return rgbToLab;
    case kSpaceGray:
        return rgbToGray;
    case kSpaceHSL:
        return rgbToHsl;
    case kSpaceXYZ:
        return rgbToXyz;
    default:
        return nullptr;
    }
}

Step direct(short from, short to)
{
    if (from == kSpaceCMYK && to == kSpaceGray)
        return cmykToGray;
    if (from == kSpaceLab && to == kSpaceXYZ)
        return labToXyz;
    if (from == kSpaceXYZ && to == kSpaceLab)
        return xyzToLab;
    return nullptr;
}

bool known(short space)
{
    return space >= kSpaceRGB && space <= kSpaceXYZ;
}

} // namespace

bool CStConvertColor::CustomConvertColor(unsigned char* colour, short sourceSpace, short destinationSpace,
                                         const char*, const char*, short, char, const char*, char, char, bool,
                                         char, const unsigned char*)
{
    if (!known(sourceSpace) || !known(destinationSpace))
        return true;
    if (sourceSpace == kSpaceGray || (sourceSpace == kSpaceLab && destinationSpace == kSpaceCMYK))
        return false;
    if (sourceSpace == destinationSpace)
        return true;
    if (Step step = direct(sourceSpace, destinationSpace)) {
        step(colour);
        return true;
    }
    if (sourceSpace != kSpaceRGB)
        toRgb(sourceSpace)(colour);
    if (destinationSpace != kSpaceRGB)
        fromRgb(destinationSpace)(colour);
    return true;
}
