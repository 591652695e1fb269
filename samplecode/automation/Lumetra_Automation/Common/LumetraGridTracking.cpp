/*
 * Pointer angles, snapping, and turning or restoring grid points, with small text, colour and
 * pointer conversions beside them. The functions keep no state of their own: results go back by
 * value or into the grid passed as `to`.
 */
#include "LumetraGridTracking.h"

#include "CFGridSelection.h"

#include <cmath>

namespace lumetragrid {

double PointerAngle(double qv, double qh, double cv, double ch)
{
    const double dv = qv - cv, dh = qh - ch;
    double a;
    if (dh == 0)
        a = dv > 0 ? 90 : dv < 0 ? -90 : 0;
    else
        a = std::atan(dv / dh) * 180 / kPi;
    // The arctangent covers only -90 to 90, so points left of the centre need the half turn. With
    // dv = 1 and dh = -1 it gives -45, which becomes 135; results therefore run from -90 to below
    // 270.
    if (ch > qh)
        a += 180;
    return a;
}

double Snap45(double a)
{
    // The cast drops the fraction towards zero, so 22.9 counts as 22 and snaps to 0, while 23
    // snaps to 45 and -23 to -45.
    const int64_t c = static_cast<int64_t>(a);
    const int64_t q = c / 45, r = c - 45 * q;
    if (r > 22)
        return double(45 * (q + 1));
    if (r < -22)
        return double(45 * (q - 1));
    return double(45 * q);
}

void RotateGrid(const CFGridSelection& from, CFGridSelection& to, double degrees, double cv, double ch)
{
    double s = 0, k = 1;
    if (degrees != 0) {
        s = std::sin(degrees * kPi / 180);
        k = std::cos(degrees * kPi / 180);
    }
    int rows = 0, columns = 0;
    from.GetNumOfPoints(&rows, &columns);
    for (int j = 0; j < columns; ++j)
        for (int i = 0; i < rows; ++i) {
            qelTypes::FPoint p{0, 0};
            if (!from.GetPoint(i, j, &p))
                continue;
            // Both offsets come from the copy p before SetPoint writes, which is what lets `to` be
            // `from`. At 90 degrees a point with dh = 10 and dv = 0 ends at v = cv + 10, h = ch.
            const float dh = p.h - float(ch), dv = p.v - float(cv);
            const float h = float(dh * k - dv * s + ch);
            const float v = float(dv * k + dh * s + cv);
            to.SetPoint(i, j, qelTypes::FPoint{v, h});
        }
}

void RestoreGrid(const CFGridSelection& from, CFGridSelection& to)
{
    int rows = 0, columns = 0;
    from.GetNumOfPoints(&rows, &columns);
    for (int j = 0; j < columns; ++j)
        for (int i = 0; i < rows; ++i) {
            qelTypes::FPoint p{0, 0};
            if (from.GetPoint(i, j, &p))
                to.SetPoint(i, j, p);
        }
}

std::string Decimal1(double value)
{
    char buffer[64] = {};
    CPIPreviewADM::DoValueToString(value, buffer, sizeof buffer, 1);
    return buffer;
}

ADMRGBColor LightColor(const ADMRGBColor& c)
{
    // Worked out in 32 bits because twice 65535 does not fit in 16; 0 becomes 43690 and 65535
    // stays.
    auto light = [](uint16_t x) { return uint16_t(x + (2 * (65535 - int32_t(x))) / 3); };
    return ADMRGBColor{light(c.red), light(c.green), light(c.blue)};
}

CPIPreviewADM::TRGB16 ToRGB16(const ADMRGBColor& c)
{
    return CPIPreviewADM::TRGB16{c.red, c.green, c.blue};
}

TPointer ReadPointer(void* tracker, const qelTypes::VRect& area)
{
    const CPIPreviewADM::TPoint16 p = CPIPreviewADM::DoGetPoint(tracker);
    return TPointer{p.v + area.top, p.h + area.left, p.v, p.h};
}

} // namespace lumetragrid
