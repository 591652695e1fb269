#include "UColorGradient.h"

#include "CStConvertColor.h"
#include "UColor8HSB.h"

#include <algorithm>
#include <cmath>
#include <cstring>

int16_t UColorGradient::sMethod = 1;
int16_t UColorGradient::sMode = 1;
double UColorGradient::sGamma = 1.0;

namespace {

constexpr short kRGB = 0, kHSB = 1, kCMYK = 2, kLab = 3, kGray = 4, kHSL = 5, kXYZ = 6;
constexpr double kPi = 3.141592654;
// (3 / 255)^2: the near-white threshold of the float forms.
constexpr double kFloatNearWhite = 0.0001384083044982699;

long wrap(long value, long modulus)
{
    value %= modulus;
    return value < 0 ? value + modulus : value;
}

// x^gamma that keeps its sign, so a saturation curve that overshoots its
// start (an end above the start) stays defined for any gamma.
double signedPow(double x, double gamma)
{
    return x < 0 ? -std::pow(-x, gamma) : std::pow(x, gamma);
}

// The detours between spaces: the default profiles, the rendering intent
// and black-point compensation of the colour preferences (-1 each), no
// proofing.
constexpr short kDefaultIntent = -1;
constexpr char kDefaultSetting = -1;

template <typename T> bool convert(T* c, short from, short to)
{
    return CStConvertColor::ConvertColor(c, from, to, nullptr, nullptr, kDefaultIntent, kDefaultSetting, nullptr,
                                         kDefaultSetting, kDefaultSetting, false, kDefaultSetting, nullptr);
}

// Squared distance of an 8-bit colour from the white of its space; a space
// that these routines do not know is always white.
bool nearWhite(const uint8_t* c, short space)
{
    auto sq = [](double a, double b) { return (a - b) * (a - b); };
    double d = 0;
    switch (space) {
    case kRGB: d = sq(c[0], 255) + sq(c[1], 255) + sq(c[2], 255); break;
    case kCMYK: d = sq(c[0], 255) + sq(c[1], 255) + sq(c[2], 255) + sq(c[3], 255); break;
    case kLab: d = sq(c[0], 255) + sq(c[1], 128) + sq(c[2], 128); break;
    case kGray: d = sq(c[0], 255); break;
    case kHSB:
    case kHSL: d = sq(c[0], 0) + sq(c[1], 0) + sq(c[2], 255); break;
    case kXYZ: d = sq(c[0], 0) + sq(c[1], 0) + sq(c[2], 0); break;
    default: return true;
    }
    return d <= 9;
}

bool nearWhite(const float* c, short space)
{
    auto sq = [](double a, double b) { return (a - b) * (a - b); };
    double d = 0;
    switch (space) {
    case kRGB: d = sq(c[0], 1) + sq(c[1], 1) + sq(c[2], 1); break;
    case kCMYK: d = sq(c[0], 1) + sq(c[1], 1) + sq(c[2], 1) + sq(c[3], 1); break;
    case kLab: d = sq(c[0], 100) + sq(c[1], 0) + sq(c[2], 0); break;
    case kGray: d = sq(c[0], 1); break;
    case kHSB:
    case kHSL: d = sq(c[0], 0) + sq(c[1], 0) + sq(c[2], 1); break;
    case kXYZ: d = sq(c[0], 0) + sq(c[1], 0) + sq(c[2], 0); break;
    default: return true;
    }
    return d <= kFloatNearWhite;
}

// Writes the white of a space; false for a space that has none here.
bool white(uint8_t* c, short space)
{
    static const uint8_t whites[7][4] = {{255, 255, 255, 0}, {0, 0, 255, 0},   {255, 255, 255, 255},
                                         {255, 128, 128, 0}, {255, 0, 0, 0},   {0, 0, 255, 0},
                                         {0, 0, 0, 0}};
    if (space < 0 || space > kXYZ)
        return false;
    std::memcpy(c, whites[space], 4);
    return true;
}

bool white(float* c, short space)
{
    static const float whites[7][4] = {{1, 1, 1, 0},   {0, 0, 1, 0}, {1, 1, 1, 1}, {100, 0, 0, 0},
                                       {1, 0, 0, 0},   {0, 0, 1, 0}, {0, 0, 0, 0}};
    if (space < 0 || space > kXYZ)
        return false;
    std::memcpy(c, whites[space], sizeof whites[0]);
    return true;
}

// Entries equal in the components that carry the colour of the space.
template <typename T> bool equalEntries(const T* a, const T* b, short space)
{
    int n;
    switch (space) {
    case kGray: n = 1; break;
    case kCMYK: n = 4; break;
    case kRGB:
    case kHSB:
    case kLab:
    case kHSL:
    case kXYZ: n = 3; break;
    default: return false;
    }
    for (int i = 0; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// The integer members' distance of entry s + j from the segment's end, in
// units of the whole table.
double distance(int count, int s, int e, int j)
{
    return std::trunc((count - 1) - j * static_cast<double>(count - 1) / (e - s));
}

double hueFloat(double s, double e, double t)
{
    double h;
    if (std::fabs(e - s) < 0.5)
        h = s + (e - s) * t;
    else if (e > s)
        h = s - (1 - (e - s)) * t;
    else
        h = s + (1 - (s - e)) * t;
    if (h < 0)
        h += 1;
    else if (h > 1)
        h -= 1;
    return h;
}

double saturationFloat(double s0, double s1, double t, double gamma)
{
    if (s0 == 0)
        return 0;
    const double lin = s0 + (s1 - s0) * t;
    return s0 * (1 - signedPow(1 - lin / s0, gamma));
}

template <typename T> T clampTo(double v, double high)
{
    return static_cast<T>(std::clamp(v, 0.0, high));
}

// The walk over the segments of a table. Each member brings an entry into
// its working space (`toWork`), may change a segment's end (`adjustEnd`, the
// near-white rule) and computes the entries between (`fill`); the end's
// working colour becomes the next start. With flags, equal neighbouring
// stops are copied without conversion unless the member is native.
struct TWork {
    double c[4] = {0, 0, 0, 0};
};

template <typename T, class ToWork, class AdjustEnd, class Fill>
void walk(T* table, const uint8_t* flags, int count, short space, bool copyEqual, ToWork toWork,
          AdjustEnd adjustEnd, Fill fill)
{
    if (count < 3)
        return;
    TWork start = toWork(table);
    int s = 0;
    while (s < count - 1) {
        int e = s + 1;
        while (flags && e < count - 1 && !flags[e])
            ++e;
        if (!flags)
            e = count - 1;
        T* end = table + 4 * e;
        TWork endWork = toWork(end);
        adjustEnd(start, endWork, end);
        if (e > s + 1) {
            if (copyEqual && flags && equalEntries(table + 4 * s, end, space)) {
                for (int j = 1; j < e - s; ++j)
                    std::memcpy(table + 4 * (s + j), table + 4 * s, 4 * sizeof(T));
            } else {
                for (int j = 1; j < e - s; ++j)
                    fill(start, endWork, s, e, j, table + 4 * (s + j), end);
            }
        }
        start = endWork;
        s = e;
    }
}

auto noAdjust = [](TWork&, TWork&, const void*) {};

// --- native -------------------------------------------------------------------

template <typename T> void nativeInteger(T* table, const uint8_t* flags, int count, long modulus)
{
    walk(
        table, flags, count, 0, false,
        [](const T* e) {
            TWork w;
            for (int k = 0; k < 4; ++k)
                w.c[k] = e[k];
            return w;
        },
        noAdjust,
        [&](const TWork& S, const TWork& E, int s, int e, int j, T* out, const T*) {
            const double d = distance(count, s, e, j);
            for (int k = 0; k < 4; ++k)
                out[k] = static_cast<T>(UColorGradient::ColorBetween2Colors(
                    static_cast<long>(S.c[k]), static_cast<long>(E.c[k]), count, d, modulus));
        });
}

// --- HSB on the integer rule ----------------------------------------------------

enum class THsbVariant { k8, k16, k16Old };

void hsbInteger(uint8_t* table, const uint8_t* flags, int count, short space, THsbVariant variant, bool withGamma,
                double gamma)
{
    const long modulus = variant == THsbVariant::k8 ? 256 : 65536;
    auto toWork = [&](const uint8_t* e) {
        TWork w;
        if (variant == THsbVariant::k8) {
            unsigned char c[4] = {e[0], e[1], e[2], e[3]};
            convert(c, space, kHSB);
            for (int k = 0; k < 4; ++k)
                w.c[k] = c[k];
        } else {
            const int widen = variant == THsbVariant::k16 ? 257 : 1;
            unsigned short c[4];
            for (int k = 0; k < 4; ++k)
                c[k] = static_cast<unsigned short>(e[k] * widen);
            convert(c, space, kHSB);
            for (int k = 0; k < 4; ++k)
                w.c[k] = c[k];
        }
        return w;
    };
    auto adjust = [&](const TWork& S, TWork& E, const uint8_t* end) {
        if (variant == THsbVariant::k16Old) {
            if (E.c[1] == 0 && E.c[2] == 255)
                E.c[0] = S.c[0];
            return;
        }
        if (nearWhite(end, space)) {
            E.c[0] = S.c[0];
            if (space == kCMYK || space == kLab)
                E.c[1] = 0;
        }
    };
    auto fill = [&](const TWork& S, const TWork& E, int s, int e, int j, uint8_t* out, const uint8_t*) {
        const double d = std::fmod(distance(count, s, e, j), 256.0);
        long h = UColorGradient::ColorHSBBetween2Colors(static_cast<long>(S.c[0]), static_cast<long>(E.c[0]),
                                                         count, d, modulus);
        long sat = withGamma ? UColorGradient::ColorLCHBetween2Colors(static_cast<long>(S.c[1]),
                                                                       static_cast<long>(E.c[1]), d, gamma)
                             : UColorGradient::ColorBetween2Colors(static_cast<long>(S.c[1]),
                                                                   static_cast<long>(E.c[1]), count, d, modulus);
        long b = UColorGradient::ColorBetween2Colors(static_cast<long>(S.c[2]), static_cast<long>(E.c[2]), count,
                                                     d, modulus);
        long fourth = static_cast<long>(E.c[3]);
        if (variant == THsbVariant::k8) {
            unsigned char c[4] = {static_cast<unsigned char>(h), static_cast<unsigned char>(wrap(sat, 256)),
                                  static_cast<unsigned char>(b), static_cast<unsigned char>(fourth)};
            convert(c, kHSB, space);
            std::memcpy(out, c, 4);
        } else {
            unsigned short c[4] = {static_cast<unsigned short>(h), static_cast<unsigned short>(wrap(sat, 65536)),
                                   static_cast<unsigned short>(b), static_cast<unsigned short>(fourth)};
            convert(c, kHSB, space);
            for (int k = 0; k < 4; ++k)
                out[k] = static_cast<uint8_t>(variant == THsbVariant::k16 ? c[k] >> 8 : c[k] & 0xFF);
        }
    };
    walk(table, flags, count, space, true, toWork, adjust, fill);
}

// --- Lab on the integer rule ----------------------------------------------------

void labInteger(uint8_t* table, const uint8_t* flags, int count, short space, bool sixteen)
{
    const long modulus = sixteen ? 65536 : 256;
    auto toWork = [&](const uint8_t* e) {
        TWork w;
        if (!sixteen) {
            unsigned char c[4] = {e[0], e[1], e[2], e[3]};
            convert(c, space, kLab);
            for (int k = 0; k < 4; ++k)
                w.c[k] = c[k];
        } else {
            unsigned short c[4];
            for (int k = 0; k < 4; ++k)
                c[k] = static_cast<unsigned short>(e[k] * 257);
            convert(c, space, kLab);
            for (int k = 0; k < 4; ++k)
                w.c[k] = c[k];
        }
        return w;
    };
    auto fill = [&](const TWork& S, const TWork& E, int s, int e, int j, uint8_t* out, const uint8_t*) {
        const double d = distance(count, s, e, j);
        long v[4];
        for (int k = 0; k < 4; ++k)
            v[k] = UColorGradient::ColorBetween2Colors(static_cast<long>(S.c[k]), static_cast<long>(E.c[k]), count,
                                                       d, modulus);
        if (!sixteen) {
            unsigned char c[4];
            for (int k = 0; k < 4; ++k)
                c[k] = static_cast<unsigned char>(v[k]);
            convert(c, kLab, space);
            std::memcpy(out, c, 4);
        } else {
            unsigned short c[4];
            for (int k = 0; k < 4; ++k)
                c[k] = static_cast<unsigned short>(v[k]);
            convert(c, kLab, space);
            for (int k = 0; k < 4; ++k)
                out[k] = static_cast<uint8_t>(c[k] >> 8);
        }
    };
    walk(table, flags, count, space, true, toWork, noAdjust, fill);
}

// --- LCH ------------------------------------------------------------------------

double angleOf(double b, double a)
{
    double angle = std::atan2(b, a);
    angle = angle == 0 ? 0 : angle * 180 / kPi;
    if (angle < 0)
        angle += 360;
    else if (angle >= 360)
        angle -= 360;
    return angle;
}

// The float-precision LCH member on a table of any depth: `lightScale` and
// `chromaScale` bring L and C to 0..1, `offset` is the stored a and b of a
// grey, `high` the largest stored value (0 for float tables: no rounding).
template <typename T>
void lch32(T* table, const uint8_t* flags, int count, double gamma, double lightScale, double chromaScale,
           double offset, double high, const double white[3], double threshold)
{
    auto toWork = [&](const T* e) {
        TWork w;
        const double a = e[1] - offset, b = e[2] - offset;
        w.c[0] = e[0] / lightScale;
        w.c[1] = std::sqrt(a * a + b * b) / chromaScale;
        w.c[2] = angleOf(b, a) / 360;
        return w;
    };
    auto adjust = [&](const TWork& S, TWork& E, const T* end) {
        double d = 0;
        for (int k = 0; k < 3; ++k)
            d += (end[k] - white[k]) * (end[k] - white[k]);
        if (d <= threshold)
            E.c[2] = S.c[2];
    };
    auto fill = [&](const TWork& S, const TWork& E, int s, int e, int j, T* out, const T* end) {
        const double t = static_cast<double>(j) / (e - s);
        const double light = S.c[0] + (E.c[0] - S.c[0]) * t;
        const double chroma = saturationFloat(S.c[1], E.c[1], t, gamma);
        const double radians = 360 * hueFloat(S.c[2], E.c[2], t) * kPi / 180;
        const double a = chromaScale * chroma * std::cos(radians);
        const double b = chromaScale * chroma * std::sin(radians);
        if (high == 0) {
            out[0] = static_cast<T>(light * lightScale);
            out[1] = static_cast<T>(a);
            out[2] = static_cast<T>(b);
        } else {
            // a and b are kept on their scale: a chroma between two stops
            // can point past it at hues between theirs.
            out[0] = clampTo<T>(static_cast<double>(std::lround(lightScale * light)), high);
            out[1] = clampTo<T>(static_cast<double>(std::lround(a)) + offset, high);
            out[2] = clampTo<T>(static_cast<double>(std::lround(b)) + offset, high);
        }
        out[3] = end[3];
    };
    walk(table, flags, count, kLab, true, toWork, adjust, fill);
}

// --- HSB on floats ----------------------------------------------------------------

void hexcone(const double rgb[3], double full, TWork& w)
{
    const double mx = std::max({rgb[0], rgb[1], rgb[2]});
    const double mn = std::min({rgb[0], rgb[1], rgb[2]});
    w.c[2] = mx / full;
    w.c[1] = mx == 0 ? 0 : (mx - mn) / mx;
    if (w.c[1] == 0) {
        w.c[0] = 0;
        return;
    }
    const double span = mx - mn;
    const double rc = (mx - rgb[0]) / span, gc = (mx - rgb[1]) / span, bc = (mx - rgb[2]) / span;
    double h;
    if (rgb[0] == mx)
        h = rgb[1] == mn ? 5 + bc : 1 - gc;
    else if (rgb[1] == mx)
        h = rgb[2] == mn ? 1 + rc : 3 - bc;
    else
        h = rgb[0] == mn ? 3 + gc : 5 - rc;
    w.c[0] = h / 6;
}

// Integer tables: the converter of their depth and full scale.
template <typename T> struct THsb32Depth {
    static constexpr double kFull = sizeof(T) == 1 ? 255 : 65535;
    static void toRGB(const T* e, short space, double rgb[3], double& fourth)
    {
        T c[4] = {e[0], e[1], e[2], e[3]};
        if (space != kRGB)
            convert(c, space, kRGB);
        for (int k = 0; k < 3; ++k)
            rgb[k] = c[k];
        fourth = c[3];
    }
    static void fromHSB(const TWork& w, short space, T* out, const T* end)
    {
        unsigned r = 0, g = 0, b = 0;
        const auto calculate = sizeof(T) == 1 ? UColor8HSB::CalculateRGB : UColor8HSB::CalculateRGB16;
        calculate(static_cast<float>(w.c[0]), static_cast<float>(w.c[1]), static_cast<float>(w.c[2]), &r, &g, &b);
        T c[4] = {static_cast<T>(r), static_cast<T>(g), static_cast<T>(b), space == kRGB ? end[3] : T(0)};
        if (space != kRGB)
            convert(c, kRGB, space);
        std::memcpy(out, c, sizeof c);
    }
};

template <> struct THsb32Depth<float> {
    static void toRGB(const float* e, short space, double rgb[3], double& fourth)
    {
        float c[4] = {e[0], e[1], e[2], e[3]};
        if (space != kRGB)
            convert(c, space, kRGB);
        for (int k = 0; k < 3; ++k)
            rgb[k] = std::trunc(std::clamp(static_cast<double>(c[k]), 0.0, 1.0) * 65535);
        fourth = c[3];
    }
    static constexpr double kFull = 65535;
    static void fromHSB(const TWork& w, short space, float* out, const float* end)
    {
        unsigned r = 0, g = 0, b = 0;
        UColor8HSB::CalculateRGB16(static_cast<float>(w.c[0]), static_cast<float>(w.c[1]),
                                   static_cast<float>(w.c[2]), &r, &g, &b);
        float c[4] = {r / 65535.0f, g / 65535.0f, b / 65535.0f, space == kRGB ? end[3] : 0.0f};
        if (space != kRGB)
            convert(c, kRGB, space);
        std::memcpy(out, c, sizeof c);
    }
};

template <typename T> void hsb32(T* table, const uint8_t* flags, int count, short space, double gamma)
{
    using D = THsb32Depth<T>;
    auto toWork = [&](const T* e) {
        TWork w;
        double rgb[3];
        double fourth = 0;
        D::toRGB(e, space, rgb, fourth);
        hexcone(rgb, D::kFull, w);
        w.c[3] = fourth;
        return w;
    };
    auto adjust = [&](const TWork& S, TWork& E, const T*) {
        const double v = E.c[2] - 1;
        if (v * v + E.c[1] * E.c[1] + E.c[0] * E.c[0] <= kFloatNearWhite) {
            E.c[0] = S.c[0];
            if (space == kCMYK || space == kLab)
                E.c[1] = 0;
        }
    };
    auto fill = [&](const TWork& S, const TWork& E, int s, int e, int j, T* out, const T* end) {
        const double t = static_cast<double>(j) / (e - s);
        TWork w;
        w.c[0] = hueFloat(S.c[0], E.c[0], t);
        w.c[1] = std::clamp(saturationFloat(S.c[1], E.c[1], t, gamma), 0.0, 1.0);
        w.c[2] = std::clamp(S.c[2] + (E.c[2] - S.c[2]) * t, 0.0, 1.0);
        D::fromHSB(w, space, out, end);
    };
    walk(table, flags, count, space, true, toWork, adjust, fill);
}

void nativeFloat(float* table, const uint8_t* flags, int count)
{
    walk(
        table, flags, count, 0, false,
        [](const float* e) {
            TWork w;
            for (int k = 0; k < 4; ++k)
                w.c[k] = e[k];
            return w;
        },
        noAdjust,
        [&](const TWork& S, const TWork& E, int s, int e, int j, float* out, const float*) {
            const double d = distance(count, s, e, j);
            for (int k = 0; k < 4; ++k)
                out[k] = static_cast<float>(E.c[k] - (E.c[k] - S.c[k]) / (count - 1) * d);
        });
}

// The 8-bit methods for the stop-to-stop form and stretches.
void byMethod(uint8_t* table, const uint8_t* flags, int count, short space, bool stretch)
{
    switch (UColorGradient::sMethod) {
    case 1: UColorGradient::UpdateGradientNative(table, flags, count, space); break;
    case 2:
        switch (UColorGradient::sMode) {
        case 1: UColorGradient::UpdateGradientHSB8(table, flags, count, space); break;
        case 2: UColorGradient::UpdateGradientHSB16(table, flags, count, space); break;
        case 3: UColorGradient::UpdateGradientHSB16Old(table, flags, count, space); break;
        default: break;
        }
        break;
    case 3:
        switch (UColorGradient::sMode) {
        case 1: UColorGradient::UpdateGradientLAB8(table, flags, count, space); break;
        case 2: UColorGradient::UpdateGradientLAB16(table, flags, count, space); break;
        case 3: UColorGradient::UpdateGradientLAB16Old(table, flags, count, space); break;
        default: break;
        }
        break;
    case 4:
        if (space == kLab)
            UColorGradient::UpdateGradientLCH32(table, flags, count, space, UColorGradient::sGamma);
        else if (space == kCMYK || (space == kGray && !stretch))
            UColorGradient::UpdateGradientNative(table, flags, count, space);
        else
            UColorGradient::UpdateGradientHSB32(table, flags, count, space, UColorGradient::sGamma);
        break;
    default: break;
    }
}

template <typename T> void fillBetween(T* table, const uint8_t* flags, int count, short space)
{
    if (space == kCMYK || space == kGray)
        UColorGradient::UpdateGradientNative(table, flags, count, space);
    else if (space == kLab)
        UColorGradient::UpdateGradientLCH32(table, flags, count, space, UColorGradient::sGamma);
    else
        UColorGradient::UpdateGradientHSB32(table, flags, count, space, UColorGradient::sGamma);
}

// Converts the entries flagged 255 (every entry without flags): a near-white
// one, or any of a space these routines do not know, becomes the target's
// exact white; the others go through the converter.
template <typename T>
void convertEntries(T* table, const uint8_t* flags, int count, short sourceSpace, short targetSpace,
                    const char* sourceProfile, const char* targetProfile, short intent, char blackPoint)
{
    for (int i = 0; i < count; ++i) {
        if (flags && flags[i] != 255)
            continue;
        T* entry = table + 4 * i;
        if (sourceSpace > kXYZ || nearWhite(entry, sourceSpace))
            white(entry, targetSpace);
        else
            CStConvertColor::ConvertColor(entry, sourceSpace, targetSpace, sourceProfile, targetProfile, intent,
                                          blackPoint, nullptr, 0, 0, false, 0, nullptr);
    }
}

} // namespace

// --- the step operations ----------------------------------------------------------

long UColorGradient::ColorBetween2Colors(long start, long end, int count, double distance, long modulus)
{
    return wrap(end - std::lround((end - start) / static_cast<double>(count - 1) * distance), modulus);
}

long UColorGradient::ColorHSBBetween2Colors(long start, long end, int count, double distance, long modulus)
{
    long delta = end - start;
    if (std::labs(delta) >= modulus / 2)
        delta += end < start ? modulus : -modulus;
    return wrap(end - std::lround(delta / static_cast<double>(count - 1) * distance), modulus);
}

long UColorGradient::ColorLCHBetween2Colors(long start, long end, double distance, double gamma)
{
    if (start == 0)
        return 0;
    const double s0 = static_cast<double>(start);
    const double lin = s0 - (255 - distance) * (s0 - end) / 255;
    const double f = 255 - 255 * signedPow(1 - lin / s0, gamma);
    return std::lround(f * s0 / 255);
}

long UColorGradient::ColorRGBBetween2Colors(long start, long end, int count, double distance)
{
    return wrap(end - std::lround((end - start) / static_cast<double>(count - 1) * distance), 65536);
}

// --- the table operations ---------------------------------------------------------

bool UColorGradient::_nextSegment(const uint8_t* flags, int count, int start, int* end)
{
    if (start >= count - 1)
        return false;
    int e = start + 1;
    while (flags && e < count - 1 && !flags[e])
        ++e;
    *end = flags ? e : count - 1;
    return true;
}

void UColorGradient::DefaultGradientType(uint8_t* flags, int count)
{
    if (count < 1)
        return;
    flags[0] = 255;
    flags[count - 1] = 255;
    for (int i = 1; i < count - 1; ++i)
        flags[i] = 0;
}

int UColorGradient::GetSegmentLimits(const uint8_t* flags, int count, int start, int* end)
{
    for (int i = start + 1; i < count; ++i) {
        if (flags[i]) {
            *end = i;
            return i;
        }
    }
    *end = start;
    return count;
}

void UColorGradient::UpdateGradient(uint8_t* table, int count, short space)
{
    switch (sMethod) {
    case 4:
        if (space == kLab)
            UpdateGradientLCH8(table, nullptr, count, space, sGamma);
        else if (space == kCMYK)
            UpdateGradientNative(table, nullptr, count, space);
        else
            UpdateGradientHSB8(table, nullptr, count, space, sGamma);
        break;
    default: byMethod(table, nullptr, count, space, false); break;
    }
}

void UColorGradient::UpdateGradient(uint8_t* table, const uint8_t* flags, int count, short space)
{
    byMethod(table, flags, count, space, false);
}

void UColorGradient::UpdateGradient(uint16_t* table, const uint8_t* flags, int count, short space)
{
    fillBetween(table, flags, count, space);
}

void UColorGradient::UpdateGradient(float* table, const uint8_t* flags, int count, short space)
{
    fillBetween(table, flags, count, space);
}

void UColorGradient::StretchGradient(const uint8_t* source, const uint8_t* sourceFlags, int start,
                                     uint8_t* destination, uint8_t* destinationFlags, int count, short space)
{
    if (sMethod < 1 || sMethod > 4 || count < 2 || start < 0 || start > count - 1)
        return;
    std::memset(destinationFlags, 0, static_cast<size_t>(count));
    if (start + 1 < count - 1) {
        for (int k = start + 1; k <= count - 2; ++k) {
            if (!sourceFlags[k])
                continue;
            const long t = std::min<long>(
                std::lround((k - start) * static_cast<double>(count) / (count - start)), count - 2);
            std::memcpy(destination + 4 * t, source + 4 * k, 4);
            destinationFlags[t] = sourceFlags[k];
        }
    }
    std::memmove(destination, source + 4 * start, 4);
    std::memmove(destination + 4 * (count - 1), source + 4 * (count - 1), 4);
    destinationFlags[0] = 255;
    destinationFlags[count - 1] = 255;
    switch (sMethod) {
    case 1: StretchGradientNative(destination, destinationFlags, count, space); break;
    case 2: StretchGradientHSB(destination, destinationFlags, count, space); break;
    case 3: StretchGradientLAB(destination, destinationFlags, count, space); break;
    default: byMethod(destination, destinationFlags, count, space, true); break;
    }
}

void UColorGradient::ConvertGradient(uint8_t* table, const uint8_t* flags, int count, short sourceSpace,
                                     short targetSpace, const char* sourceProfile, const char* targetProfile,
                                     short intent, char blackPoint)
{
    convertEntries(table, flags, count, sourceSpace, targetSpace, sourceProfile, targetProfile, intent, blackPoint);
    UpdateGradient(table, flags, count, targetSpace);
}

void UColorGradient::ConvertGradient(float* table, const uint8_t* flags, int count, short sourceSpace,
                                     short targetSpace, const char* sourceProfile, const char* targetProfile,
                                     short intent, char blackPoint)
{
    convertEntries(table, flags, count, sourceSpace, targetSpace, sourceProfile, targetProfile, intent, blackPoint);
    UpdateGradient(table, flags, count, targetSpace);
}

void UColorGradient::ConvertFullGradient(uint8_t* table, const uint8_t*, int count, short sourceSpace,
                                         short targetSpace, const char* sourceProfile, const char* targetProfile,
                                         short intent, char blackPoint)
{
    convertEntries(table, static_cast<const uint8_t*>(nullptr), count, sourceSpace, targetSpace, sourceProfile,
                   targetProfile, intent, blackPoint);
}

void UColorGradient::MultyplyGradient(uint8_t* table, int count, const uint8_t* colour)
{
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < 4; ++k) {
            uint8_t& c = table[4 * i + k];
            c = static_cast<uint8_t>((colour[k] * c + 255) >> 8);
        }
}

// --- the members --------------------------------------------------------------------

void UColorGradient::UpdateGradientNative(uint8_t* table, const uint8_t* flags, int count, short)
{
    nativeInteger(table, flags, count, 256);
}

void UColorGradient::UpdateGradientNative(uint16_t* table, const uint8_t* flags, int count, short)
{
    nativeInteger(table, flags, count, 65536);
}

void UColorGradient::UpdateGradientNative(float* table, const uint8_t* flags, int count, short)
{
    nativeFloat(table, flags, count);
}

void UColorGradient::UpdateGradientHSB8(uint8_t* table, const uint8_t* flags, int count, short space)
{
    hsbInteger(table, flags, count, space, THsbVariant::k8, false, 1.0);
}

void UColorGradient::UpdateGradientHSB8(uint8_t* table, const uint8_t* flags, int count, short space, double gamma)
{
    hsbInteger(table, flags, count, space, THsbVariant::k8, true, gamma);
}

void UColorGradient::UpdateGradientHSB16(uint8_t* table, const uint8_t* flags, int count, short space)
{
    hsbInteger(table, flags, count, space, THsbVariant::k16, false, 1.0);
}

void UColorGradient::UpdateGradientHSB16Old(uint8_t* table, const uint8_t* flags, int count, short space)
{
    hsbInteger(table, flags, count, space, THsbVariant::k16Old, false, 1.0);
}

void UColorGradient::UpdateGradientLAB8(uint8_t* table, const uint8_t* flags, int count, short space)
{
    labInteger(table, flags, count, space, false);
}

void UColorGradient::UpdateGradientLAB16(uint8_t* table, const uint8_t* flags, int count, short space)
{
    labInteger(table, flags, count, space, true);
}

void UColorGradient::UpdateGradientLAB16Old(uint8_t* table, const uint8_t* flags, int count, short space)
{
    labInteger(table, flags, count, space, false);
}

void UColorGradient::UpdateGradientLCH8(uint8_t* table, const uint8_t* flags, int count, short space, double gamma)
{
    if (space != kLab)
        return;
    auto toWork = [](const uint8_t* e) {
        TWork w;
        const double a = e[1] - 128.0, b = e[2] - 128.0;
        w.c[0] = e[0];
        w.c[1] = std::floor(std::sqrt(a * a + b * b) + 0.5);
        w.c[2] = static_cast<double>(std::lround(angleOf(b, a) * 255 / 359));
        return w;
    };
    auto adjust = [](const TWork& S, TWork& E, const uint8_t* end) {
        const double dl = end[0] - 255.0, da = end[1] - 128.0, db = end[2] - 128.0;
        if (dl * dl + da * da + db * db <= 9)
            E.c[2] = S.c[2];
    };
    auto fill = [&](const TWork& S, const TWork& E, int s, int e, int j, uint8_t* out, const uint8_t*) {
        const double d = std::fmod(distance(count, s, e, j), 256.0);
        const long light = ColorBetween2Colors(static_cast<long>(S.c[0]), static_cast<long>(E.c[0]), count, d, 256);
        const long chroma = ColorLCHBetween2Colors(static_cast<long>(S.c[1]), static_cast<long>(E.c[1]), d, gamma);
        const long hue = ColorHSBBetween2Colors(static_cast<long>(S.c[2]), static_cast<long>(E.c[2]), count, d, 256);
        const double radians = hue * 359.0 / 255 * kPi / 180;
        // a and b are kept on their scale: a chroma between two stops can
        // point past it at hues between theirs.
        out[0] = static_cast<uint8_t>(light);
        out[1] = clampTo<uint8_t>(static_cast<double>(std::lround(chroma * std::cos(radians))) + 128, 255);
        out[2] = clampTo<uint8_t>(static_cast<double>(std::lround(chroma * std::sin(radians))) + 128, 255);
        out[3] = 0;
    };
    walk(table, flags, count, space, true, toWork, adjust, fill);
}

void UColorGradient::UpdateGradientLCH32(uint8_t* table, const uint8_t* flags, int count, short space,
                                         double gamma)
{
    static const double white[3] = {255, 128, 128};
    if (space == kLab)
        lch32(table, flags, count, gamma, 255, 255, 128, 255, white, 9);
}

void UColorGradient::UpdateGradientLCH32(uint16_t* table, const uint8_t* flags, int count, short space,
                                         double gamma)
{
    static const double white[3] = {65535, 32896, 32896};
    if (space == kLab)
        lch32(table, flags, count, gamma, 65535, 65535, 32768, 65535, white, 9);
}

void UColorGradient::UpdateGradientLCH32(float* table, const uint8_t* flags, int count, short space, double gamma)
{
    static const double white[3] = {100, 0, 0};
    if (space == kLab)
        lch32(table, flags, count, gamma, 1, 255, 0, 0, white, kFloatNearWhite);
}

void UColorGradient::UpdateGradientHSB32(uint8_t* table, const uint8_t* flags, int count, short space,
                                         double gamma)
{
    hsb32(table, flags, count, space, gamma);
}

void UColorGradient::UpdateGradientHSB32(uint16_t* table, const uint8_t* flags, int count, short space,
                                         double gamma)
{
    hsb32(table, flags, count, space, gamma);
}

void UColorGradient::UpdateGradientHSB32(float* table, const uint8_t* flags, int count, short space, double gamma)
{
    hsb32(table, flags, count, space, gamma);
}

void UColorGradient::StretchGradientNative(uint8_t* table, const uint8_t* flags, int count, short space)
{
    UpdateGradientNative(table, flags, count, space);
}

void UColorGradient::StretchGradientHSB(uint8_t* table, const uint8_t* flags, int count, short space)
{
    switch (sMode) {
    case 1: UpdateGradientHSB8(table, flags, count, space); break;
    case 2: UpdateGradientHSB16(table, flags, count, space); break;
    case 3: UpdateGradientHSB16Old(table, flags, count, space); break;
    default: break;
    }
}

void UColorGradient::StretchGradientLAB(uint8_t* table, const uint8_t* flags, int count, short space)
{
    switch (sMode) {
    case 1: UpdateGradientLAB8(table, flags, count, space); break;
    case 2: UpdateGradientLAB16(table, flags, count, space); break;
    case 3: UpdateGradientLAB16Old(table, flags, count, space); break;
    default: break;
    }
}

void UColorGradient::ColorBetween2Colors(const uint8_t* first, const uint8_t* second, int position, uint8_t* out,
                                         int steps)
{
    for (int k = 0; k < 4; ++k) {
        if (steps < 2) {
            out[k] = second[k];
            continue;
        }
        const double d = double(int(second[k]) - int(first[k])) / double(steps - 1) * position;
        out[k] = uint8_t(int(second[k]) - int(std::lround(d)));
    }
}
