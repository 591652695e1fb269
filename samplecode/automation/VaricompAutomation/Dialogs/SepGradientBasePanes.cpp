/*
 * Turns a separation's base colour into a 256-entry colour ramp and paints it as a horizontal
 * strip with a padlock. The shared pane handles messages and drawing, while each derived pane
 * supplies the colour arithmetic and picks the filter curve. Messages write the ramp and drawing
 * only reads it, so a new colour shows once the item is invalidated and redrawn. The constructors
 * fill a starting ramp, which lets the strip be drawn before a message arrives.
 */
#include "SepGradientBasePanes.h"

#include "CSeparationFilter.h"
#include "SepFilterCurvePanes.h"
#include "UColor8HSL.h"
#include "USepColor.h"

#include <algorithm>
#include <cmath>

namespace sepgradient {

HSB HSBOf(const uint8_t rgb[3])
{
    const int max = std::max({rgb[0], rgb[1], rgb[2]}), min = std::min({rgb[0], rgb[1], rgb[2]});
    // Black has no hue or saturation, and the division below needs a nonzero maximum.
    if (max == 0)
        return HSB{0, 0, 0};
    // Truncates: (200, 100, 50) gives 150 * 255 / 200 = 191. With max at most 255, a difference of
    // 1 still yields at least 1, so 0 means an exact grey, which gets hue 0.
    const int saturation = (max - min) * 255 / max;
    return HSB{saturation == 0 ? 0 : USepColor::HSBHue8(rgb), saturation, max};
}

void HSBToRGB(double hue, double saturation, double brightness, uint8_t rgb[3])
{
    auto byte = [](double v) { return static_cast<uint8_t>(std::clamp(std::trunc(v * 255.0), 0.0, 255.0)); };
    if (saturation == 0.0) {
        rgb[0] = rgb[1] = rgb[2] = byte(brightness);
        return;
    }
    // The hue circle is cut into six sectors: k picks the sector and f is the position in it. Hue
    // 0.25 at full saturation and brightness gives x = 1.5, k = 1, f = 0.5, hence q = 0.5, p = 0
    // and bytes (127, 255, 0). Hue 1.0 wraps to 0, since 6.0 would fall into the last sector.
    const double x = hue == 1.0 ? 0.0 : 6.0 * hue;
    const double k = std::floor(x), f = x - k;
    const double v = brightness, p = (1.0 - saturation) * v, q = (1.0 - saturation * f) * v,
                 t = (1.0 - saturation * (1.0 - f)) * v;
    double c[3];
    switch (int(k)) {
    case 0:
        c[0] = v, c[1] = t, c[2] = p;
        break;
    case 1:
        c[0] = q, c[1] = v, c[2] = p;
        break;
    case 2:
        c[0] = p, c[1] = v, c[2] = t;
        break;
    case 3:
        c[0] = p, c[1] = q, c[2] = v;
        break;
    case 4:
        c[0] = t, c[1] = p, c[2] = v;
        break;
    default:
        c[0] = v, c[1] = p, c[2] = q;
        break;
    }
    for (int i = 0; i < 3; ++i)
        rgb[i] = byte(c[i]);
}

int ColumnEntry(int column, int width)
{
    // Width 3 gives n = 1 and entries 0, 128 and 256, the last capped to 255. A width below 2
    // would make n zero, so callers must rule it out.
    const int n = width / 2;
    return std::min(255, int(std::trunc(column * (128.0 / n))));
}

} // namespace sepgradient

namespace {

void redRamp(sepgradient::Ramp& ramp)
{
    for (int i = 0; i < 256; ++i)
        ramp[i] = {uint8_t(std::trunc((i / 255.0) * 255.0)), 0, 0, 0};
}

} // namespace

// The ramp is still all zero here. Derived constructors fill it, because a base constructor cannot
// reach their BuildRamp override.
SepGradientBasePane::SepGradientBasePane(qelADMItemSuite& suite, IADMItem item, ADMIconRef locked,
                                         ADMIconRef unlocked, void* userData)
    : SepCurveLockPane(suite, item, locked, unlocked, userData)
{
}

SepGradientBasePane::~SepGradientBasePane() = default;

void SepGradientBasePane::ListenToMessage(int32_t message, void* data)
{
    switch (message) {
    case kMsgSeparationSelected:
    case kMsgColorBaseChanged:
        // The cast relies on the sender passing a CSeparationItem pointer for both messages; the
        // filter message carries a CSeparationFilter instead.
        if (auto* item = static_cast<CSeparationItem*>(data)) {
            uint8_t rgb[3];
            sepfiltercurve::BaseRGB(item, rgb);
            BuildRamp(rgb);
            if (GetItemRef())
                Suite().Invalidate(GetItemRef());
        }
        return;
    case kMsgFilterSelected:
        SetCurve(CurveOf(static_cast<CSeparationFilter*>(data)));
        return;
    default:
        // Offset and inflate are every pane's; the rest is ignored there.
        ItemADMPane::ListenToMessage(message, data);
    }
}

void SepGradientBasePane::Draw(IADMDrawer drawer)
{
    const ADMRect local = Local();
    const ADMRect inner = DrawFrame(drawer, local);
    const int width = inner.right - inner.left;
    qelADMDrawerSuite5 d;
    // Narrower areas skip the strip but still get the padlock.
    if (width >= 2) {
        for (int i = 0; i < width; ++i) {
            const auto& entry = _ramp[size_t(sepgradient::ColumnEntry(i, width))];
            // Widens 8-bit components to the drawer's 16 bits, so 255 becomes 65280.
            d.SetRGBColor(drawer, ADMRGBColor{uint16_t(entry[0] << 8), uint16_t(entry[1] << 8),
                                              uint16_t(entry[2] << 8)});
            d.FillRect(drawer,
                       ADMRect{inner.top, short(inner.left + i), inner.bottom, short(inner.left + i + 1)});
        }
    }
    // Comes after the columns so that they cannot paint over the padlock.
    DrawLock(drawer, local);
}

// ---- lightness ----

SepGradientBaseLightPane::SepGradientBaseLightPane(qelADMItemSuite& suite, IADMItem item, ADMIconRef locked,
                                                   ADMIconRef unlocked, void* userData)
    : SepGradientBasePane(suite, item, locked, unlocked, userData)
{
    for (int i = 0; i < 256; ++i) {
        const unsigned char hsl[3] = {255, 255, uint8_t(i)};
        UColor8HSL::CalculateRGB(hsl, _ramp[size_t(i)].data());
    }
}

void SepGradientBaseLightPane::BuildRamp(const uint8_t rgb[3])
{
    uint8_t base[3];
    // Only hue and saturation are used from the result; the base colour's own lightness is
    // replaced by i.
    USepColor::HSL8(rgb, base);
    for (int i = 0; i < 256; ++i) {
        const unsigned char hsl[3] = {base[0], base[1], uint8_t(i)};
        UColor8HSL::CalculateRGB(hsl, _ramp[size_t(i)].data());
    }
}

CCurveBezier* SepGradientBaseLightPane::CurveOf(CSeparationFilter* filter)
{
    return sepfiltercurve::CurveOf(sepfiltercurve::Quantity::kLight, filter);
}

// ---- brightness ----

SepGradientBaseBrightPane::SepGradientBaseBrightPane(qelADMItemSuite& suite, IADMItem item, ADMIconRef locked,
                                                     ADMIconRef unlocked, void* userData)
    : SepGradientBasePane(suite, item, locked, unlocked, userData)
{
    redRamp(_ramp);
}

void SepGradientBaseBrightPane::BuildRamp(const uint8_t rgb[3])
{
    // A grey base has saturation 0, so its ramp runs from black to white.
    const sepgradient::HSB base = sepgradient::HSBOf(rgb);
    for (int i = 0; i < 256; ++i)
        sepgradient::HSBToRGB(base.hue / 255.0, base.saturation / 255.0, i / 255.0, _ramp[size_t(i)].data());
}

CCurveBezier* SepGradientBaseBrightPane::CurveOf(CSeparationFilter* filter)
{
    return sepfiltercurve::CurveOf(sepfiltercurve::Quantity::kBright, filter);
}

// ---- saturation ----

SepGradientBaseSaturaPane::SepGradientBaseSaturaPane(qelADMItemSuite& suite, IADMItem item, ADMIconRef locked,
                                                     ADMIconRef unlocked, void* userData)
    : SepGradientBasePane(suite, item, locked, unlocked, userData)
{
    redRamp(_ramp);
}

void SepGradientBaseSaturaPane::BuildRamp(const uint8_t rgb[3])
{
    // A grey base has hue 0, so its ramp runs from that grey to red; a black base keeps brightness
    // 0 and gives an all-black strip.
    const sepgradient::HSB base = sepgradient::HSBOf(rgb);
    for (int i = 0; i < 256; ++i)
        sepgradient::HSBToRGB(base.hue / 255.0, i / 255.0, base.brightness / 255.0, _ramp[size_t(i)].data());
}

CCurveBezier* SepGradientBaseSaturaPane::CurveOf(CSeparationFilter* filter)
{
    return sepfiltercurve::CurveOf(sepfiltercurve::Quantity::kSaturation, filter);
}
