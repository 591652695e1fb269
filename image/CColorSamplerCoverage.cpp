// The colour sampler's coverage-mixing routines of the fifth to eighth
// generations: each channel's solid colour covers the part of the pixel its
// ink lays; where it overlaps the inks already laid, the overlap is shared
// between the old mix and the new colour by the predominances, and the
// darker of the two takes more of it by the dark predominance. The methods
// count only for "Disable".
//
// Rounding: the fifth and sixth generations divide products by 255 toward
// zero, the seventh and eighth take (p + 255) >> 8. The sixth scales the
// lighter side by the darker colour's darkness when the dark mode is set.
// The seventh and eighth take the ink from a table built once per call; the
// eighth's production passes over slots without ink, makes a slot without a
// plane the ground that shows through as ink accumulates, and divides its
// mixes through the reciprocal table.

#include "ColorSamplerKernel.h"

namespace {

using namespace qelsampler;

enum class Space { RGB, CMYK, Lab };

template <int Gen> inline int scaled(int p)
{
    return Gen <= 6 ? p / 255 : (p + 255) >> 8;
}

template <int Gen> inline int64_t quotient(int64_t s, int d)
{
    return Gen == 8 ? divide(s, d) : s / d;
}

// The darkness of densities (RGB, CMYK) or of a Lab colour.
template <Space S> inline int darkness(const int64_t* c)
{
    if (S == Space::Lab)
        return int(255 - c[0]);
    const int64_t sum = 50 * c[0] + 90 * c[1] + 10 * c[2] + (S == Space::CMYK ? 100 * c[3] : 0);
    return int(sum);
}

// The factor of the lighter side under the dark mode: the darker the
// winning colour, the less the other keeps.
template <Space S> inline int darkModeFactor(int dark, int darkerDarkness)
{
    int64_t r;
    if (S == Space::RGB)
        r = int64_t(dark) * (darkerDarkness / 150 + 127);
    else if (S == Space::CMYK)
        r = int64_t(dark) * (darkerDarkness / 250 + 127);
    else
        r = int64_t(dark) * (319 - (255 - darkerDarkness));
    return r >= 65025 ? 0 : int(255 - r / 255);
}

template <int Gen, Space S> void paintCoverage(const TFrame& f)
{
    constexpr bool lab = S == Space::Lab;
    constexpr int N = S == Space::CMYK ? 4 : 3;
    const TColorSamplerData& d = *f.d;
    const int back = d.backPredominance, fore = d.forePredominance, dark = d.darkPredominance;
    const bool darkMode = Gen == 6 && d.darkMode != 0;
    forEachPixel(f, [&](const uint8_t* pixel, uint8_t* out) {
        int64_t D[4] = {0, 0, 0, 0}; // densities, or the Lab values
        int mw = 0, cv = 0, uncovered = 255;
        int lastValue = 255, lastInk = 0;
        TGround ground;
        for (const TSlot& s : f.slots) {
            if (Gen == 8 && !s.hasPlane) {
                ground.set(s);
                continue;
            }
            int i;
            if (Gen >= 7) {
                i = s.reuse ? lastInk : s.ink[s.raw(pixel)];
                lastInk = i;
            } else {
                const int v = s.reuse ? lastValue : s.curved(s.raw(pixel));
                lastValue = v;
                i = d.supportDensity * ((255 - v) * s.transparency / 255) / 255;
            }
            if (Gen == 8 && i == 0)
                continue;
            i = limitInk(i, mw, d.maxInk);
            const int a = scaled<Gen>((255 - i) * mw), b = scaled<Gen>((255 - mw) * i);
            const int o = scaled<Gen>(mw * i);
            int64_t n[4], sum[4];
            for (int k = 0; k < N; ++k) {
                n[k] = lab ? s.table[k] : 255 - s.table[k];
                sum[k] = D[k] * a + n[k] * b;
            }
            int next = a + b;
            if (int64_t(mw) * i > 254) {
                int fs = scaled<Gen>(fore * o), gs = scaled<Gen>(back * o);
                if (dark != 0) {
                    const int mixed = darkness<S>(D), own = darkness<S>(n);
                    const bool newDarker = int64_t(gs) * mixed < int64_t(fs) * own;
                    const int factor =
                        darkMode ? darkModeFactor<S>(dark, newDarker ? own : mixed) : 255 - dark;
                    if (newDarker)
                        gs = scaled<Gen>(gs * factor);
                    else
                        fs = scaled<Gen>(fs * factor);
                }
                for (int k = 0; k < N; ++k)
                    sum[k] += gs * D[k] + fs * n[k];
                next += gs + fs;
            }
            cv = a + b + o;
            uncovered = 255 - o - (a + b);
            for (int k = 0; k < N; ++k)
                D[k] = next != 0 ? quotient<Gen>(sum[k], next) : sum[k];
            mw = next;
        }
        const uint8_t* g = ground.entry(mw);
        if (lab) {
            int C[3] = {int(D[0]), int(D[1]), int(D[2])};
            if (Gen == 8) {
                withPaper(C, mw, uncovered);
                if (g)
                    onGround(C, g);
            } else if (uncovered > 0 && mw + uncovered != 0) {
                C[0] = (mw * C[0] + uncovered * 255) / (mw + uncovered);
                for (int k = 1; k < 3; ++k)
                    C[k] = (mw * C[k] + uncovered * 128) / (mw + uncovered);
            }
            for (int k = 0; k < 3; ++k)
                out[k * f.dstPlane] = uint8_t(C[k] & 0xFF);
            return;
        }
        for (int k = 0; k < N; ++k) {
            int64_t density = D[k];
            if (cv < 255)
                density = Gen <= 6 ? cv * density / 255 : (cv * density + 255) >> 8;
            const int value = int(255 - density);
            out[k * f.dstPlane] = uint8_t(g ? rmul(value, g[k]) : value);
        }
    });
}

} // namespace

int16_t CColorSamplerIF::FilterByteRGBV5(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    return paintCall(_data, src, dst, srcRect, dstRect, paintCoverage<5, Space::RGB>);
}

int16_t CColorSamplerIF::FilterByteLabV5(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    return paintCall(_data, src, dst, srcRect, dstRect, paintCoverage<5, Space::Lab>);
}

int16_t CColorSamplerIF::FilterByteCMYKV5(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    return paintCall(_data, src, dst, srcRect, dstRect, paintCoverage<5, Space::CMYK>);
}

int16_t CColorSamplerIF::FilterByteRGBV6(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    return paintCall(_data, src, dst, srcRect, dstRect, paintCoverage<6, Space::RGB>);
}

int16_t CColorSamplerIF::FilterByteLabV6(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    return paintCall(_data, src, dst, srcRect, dstRect, paintCoverage<6, Space::Lab>);
}

int16_t CColorSamplerIF::FilterByteCMYKV6(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    return paintCall(_data, src, dst, srcRect, dstRect, paintCoverage<6, Space::CMYK>);
}

int16_t CColorSamplerIF::FilterByteRGBV7(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    return paintCall(_data, src, dst, srcRect, dstRect, paintCoverage<7, Space::RGB>);
}

int16_t CColorSamplerIF::FilterByteLabV7(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    return paintCall(_data, src, dst, srcRect, dstRect, paintCoverage<7, Space::Lab>);
}

int16_t CColorSamplerIF::FilterByteCMYKV7(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    return paintCall(_data, src, dst, srcRect, dstRect, paintCoverage<7, Space::CMYK>);
}

int16_t CColorSamplerIF::FilterByteRGBProductionV8(TImageRect* src, TImageRect* dst, VRect* srcRect,
                                                   VRect* dstRect)
{
    return paintCall(_data, src, dst, srcRect, dstRect, paintCoverage<8, Space::RGB>);
}

int16_t CColorSamplerIF::FilterByteLabProductionV8(TImageRect* src, TImageRect* dst, VRect* srcRect,
                                                   VRect* dstRect)
{
    return paintCall(_data, src, dst, srcRect, dstRect, paintCoverage<8, Space::Lab>);
}

int16_t CColorSamplerIF::FilterByteCMYKProductionV8(TImageRect* src, TImageRect* dst, VRect* srcRect,
                                                    VRect* dstRect)
{
    return paintCall(_data, src, dst, srcRect, dstRect, paintCoverage<8, Space::CMYK>);
}

int16_t CColorSamplerIF::FilterByteRGBVecV7(TImageRect*, TImageRect*, VRect*, VRect*)
{
    return 0;
}

int16_t CColorSamplerIF::FilterByteRGBVecV8(TImageRect*, TImageRect*, VRect*, VRect*)
{
    return 0;
}
