#include "ColorSpectrumDrawers.h"

#include "CStDraw.h"
#include "ColorPixel.h"
#include "NDrawer.h"
#include "UColor32.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int16_t kParameterError = -50;
constexpr int16_t kNoRoom = -108;
constexpr int16_t kRGB = 0, kHSB = 1, kCMYK = 2, kLab = 3, kGray = 4;

uint8_t clampByte(long v)
{
    return uint8_t(std::clamp(v, 0L, 255L));
}

void copyName(char* out, const char* in)
{
    out[0] = 0;
    if (!in)
        return;
    const size_t n = strnlen(in, 256);
    if (n >= 256)
        return; // too long: none
    std::memcpy(out, in, n);
    out[n] = 0;
}

// Shows four-byte pixels through the drawing service into the drawer's port.
void display(std::vector<uint8_t>& pixels, long w, long h, int64_t space, const char* profile,
             NDrawer* drawer)
{
    if (space == kHSB) {
        UColorSpectrum::HSBToRGB(pixels.data(), w * h);
        space = kRGB;
    }
    qelTypes::TImageRect image{};
    image.version = 3;
    image.bounds = qelTypes::VRect{0, 0, int32_t(h), int32_t(w)};
    image.loPlane = 0;
    image.hiPlane = 2;
    image.colBytes = 4;
    image.rowBytes = 4 * w;
    image.planeBytes = 1;
    for (int i = 0; i < qelTypes::kMaxPlanes; ++i)
        image.planeMap[i] = int16_t(i);
    image.data = pixels.data();
    image.masks = nullptr;
    image.depth = 8;
    const int mode = space == kLab ? 9 : space == kCMYK ? 4 : 3;
    char name[256];
    copyName(name, profile);
    CStDraw::DisplayPixels(image, 0, 0, mode, drawer ? drawer->GetPortRef() : nullptr, name);
}

template <class F> int16_t guarded(F f)
{
    try {
        return f();
    } catch (short code) {
        return code;
    } catch (...) {
        return kNoRoom;
    }
}

} // namespace

// ---- shared ----

bool UColorSpectrum::Table(long component, Axes* axes)
{
    static constexpr Axes kTable[9] = {
        {kHSB, 0, 1, 2}, {kHSB, 1, 0, 2}, {kHSB, 2, 0, 1}, // H, S, B
        {kRGB, 0, 2, 1}, {kRGB, 1, 2, 0}, {kRGB, 2, 0, 1}, // R, G, B
        {kLab, 0, 1, 2}, {kLab, 1, 2, 0}, {kLab, 2, 1, 0}, // L, a, b
    };
    if (component < 0 || component > 8)
        return false;
    *axes = kTable[component];
    return true;
}

void UColorSpectrum::Interpolate(const uint8_t c1[4], const uint8_t c2[4], long p, long n, uint8_t out[4])
{
    for (int i = 0; i < 4; ++i) {
        if (n <= 1) {
            out[i] = c1[i];
            continue;
        }
        const double step = (double(c2[i]) - double(c1[i])) / double(n - 1) * double(p);
        out[i] = clampByte(long(c2[i]) - long(std::round(step)));
    }
}

void UColorSpectrum::HSBToRGB(uint8_t* pixels, long count)
{
    for (long k = 0; k < count; ++k) {
        uint8_t* px = pixels + 4 * k;
        const double h = px[0] / 255.0, s = px[1] / 255.0, v = px[2] / 255.0;
        double r = v, g = v, b = v;
        if (s != 0) {
            const double x = h == 1 ? 0 : 6 * h;
            const int i = int(std::floor(x));
            const double f = x - i;
            const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
            switch (i) {
            case 0:
                r = v, g = t, b = p;
                break;
            case 1:
                r = q, g = v, b = p;
                break;
            case 2:
                r = p, g = v, b = t;
                break;
            case 3:
                r = p, g = q, b = v;
                break;
            case 4:
                r = t, g = p, b = v;
                break;
            default:
                r = v, g = p, b = q;
                break;
            }
        }
        px[0] = uint8_t(r * 255);
        px[1] = uint8_t(g * 255);
        px[2] = uint8_t(b * 255);
        px[3] = 255;
    }
}

void UColorSpectrum::Decode(const TPixel& pixel, uint8_t out[4])
{
    std::memset(out, 0, 4);
    if (!pixel.colour)
        return;
    if (pixel.version < 4 || pixel.depth == 8) {
        std::memcpy(out, pixel.colour, 4);
    } else if (pixel.depth == 32) {
        UColor32::Color32ToColor(static_cast<const float*>(pixel.colour), out, pixel.space);
    } else if (pixel.depth == 16) {
        const auto* c = static_cast<const uint16_t*>(pixel.colour);
        const auto* s = static_cast<const int16_t*>(pixel.colour);
        switch (pixel.space) {
        case kRGB:
            for (int i = 0; i < 3; ++i)
                out[i] = uint8_t(c[i] >> 8);
            break;
        case kHSB:
            out[0] = clampByte(long(c[0]) * 255 / 65535);
            out[1] = uint8_t(c[1] >> 8);
            out[2] = uint8_t(c[2] >> 8);
            break;
        case kLab:
            out[0] = clampByte(long(c[0]) * 255 / 10000);
            out[1] = clampByte((long(s[1]) + 12800) / 100);
            out[2] = clampByte((long(s[2]) + 12800) / 100);
            break;
        case kGray:
            out[0] = clampByte(255 - long(c[0]) * 255 / 10000);
            break;
        default:
            for (int i = 0; i < 4; ++i)
                out[i] = uint8_t(c[i] >> 8);
            break;
        }
    }
}

bool UColorSpectrum::FieldData(long component, const uint8_t colour[3], const char* profile, const char* text,
                               int16_t value, const TSpectrumExtras& extras, TSpectrumDrawData* data)
{
    Axes axes{};
    if (!Table(component, &axes))
        return false;
    std::memset(data, 0, sizeof *data);
    copyName(data->profile, profile);
    data->space = axes.space;
    copyName(data->text, text);
    data->value = value;
    for (int i = 0; i < 3; ++i) {
        TSpectrumComponent& d = data->components[i];
        d.value = colour[i];
        if (i == axes.fixed)
            d = TSpectrumComponent{colour[i], 0, colour[i], colour[i]};
        else if (i == axes.x)
            d = TSpectrumComponent{colour[i], 1, 0, 255};
        else
            d = TSpectrumComponent{colour[i], 2, 255, 0};
    }
    // The fourth is not used: it varies nowhere.
    data->components[3] = TSpectrumComponent{0, -1, 0, 0};
    data->fixedComponent = component;
    data->extras = extras;
    return true;
}

bool UColorSpectrum::SliderData(long component, const uint8_t colour[3], int16_t, const char* profile,
                                const char* text, int16_t value, const TSpectrumExtras& extras,
                                TSliderSpectrumDrawData* data)
{
    Axes axes{};
    if (!Table(component, &axes))
        return false;
    std::memset(data, 0, sizeof *data);
    for (int i = 0; i < 3; ++i)
        data->start[i] = data->end[i] = colour[i];
    if (component == 0) {
        // The hue at full saturation and brightness.
        data->start[1] = data->start[2] = data->end[1] = data->end[2] = 255;
    }
    data->start[axes.fixed] = 0;
    data->end[axes.fixed] = 255;
    copyName(data->profile, profile);
    copyName(data->text, text);
    data->space = axes.space;
    data->value = value;
    data->extras = extras;
    return true;
}

// ---- the field ----

int16_t CPIColorSpectrumGW::UpdateDraw(const VRect* rect, NDrawer* drawer, void* data)
{
    return guarded([&]() -> int16_t {
        const auto* record = static_cast<const TSpectrumDrawData*>(data);
        if (!record || !rect)
            return kParameterError;
        const long w = std::max<long>(0, rect->right - rect->left),
                   h = std::max<long>(0, rect->bottom - rect->top);
        int fixed = -1, along = -1, down = -1;
        for (int i = 0; i < 4; ++i) {
            const int64_t kind = record->components[i].kind;
            if (kind == 0 && fixed == -1)
                fixed = i;
            else if (kind == 1 && along == -1)
                along = i;
            else if (kind == 2 && down == -1)
                down = i;
        }
        if (fixed == -1)
            return kParameterError;
        _pixels.assign(size_t(w * h * 4), 0);
        uint8_t a[4] = {}, b[4] = {};
        a[fixed] = b[fixed] = record->components[fixed].value;
        if (down != -1) {
            a[down] = record->components[down].start;
            b[down] = record->components[down].end;
        }
        if (along != -1)
            a[along] = record->components[along].start;
        for (long r = 0; r < h; ++r) {
            uint8_t s[4], e[4];
            UColorSpectrum::Interpolate(a, b, h - 1 - r, h, s);
            std::memcpy(e, s, 4);
            if (along != -1)
                e[along] = record->components[along].end;
            for (long c = 0; c < w; ++c)
                UColorSpectrum::Interpolate(s, e, w - 1 - c, w, &_pixels[size_t((r * w + c) * 4)]);
        }
        display(_pixels, w, h, record->space, record->profile, drawer);
        return 0;
    });
}

// ---- the slider ----

int16_t CPIColorSliderSpectrumGW::UpdateDraw(const VRect* rect, NDrawer* drawer, void* data)
{
    return guarded([&]() -> int16_t {
        const auto* record = static_cast<const TSliderSpectrumDrawData*>(data);
        if (!record || !rect)
            return kParameterError;
        const long w = std::max<long>(0, rect->right - rect->left),
                   h = std::max<long>(0, rect->bottom - rect->top);
        _pixels.assign(size_t(w * h * 4), 0);
        for (long r = 0; r < h; ++r)
            for (long c = 0; c < w; ++c)
                UColorSpectrum::Interpolate(record->start, record->end, w - 1 - c, w,
                                            &_pixels[size_t((r * w + c) * 4)]);
        display(_pixels, w, h, record->space, record->profile, drawer);
        return 0;
    });
}
