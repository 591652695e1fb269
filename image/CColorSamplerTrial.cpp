// The colour sampler's trial routines of the ninth generation, other ways of
// painting the overlap of inks in the production simulation: the product of
// the two colours with partial cover lightened in HSB (RGB), a mix in polar
// Lab (lightness, chroma, hue), and plain Lab arithmetic. They share the
// ink tables and the ground of the production routines.

#include "CStConvertColor.h"
#include "ColorSamplerKernel.h"

#include <cmath>
#include <numbers>

namespace {

using namespace qelsampler;

constexpr int kRGB = 0, kHSB = 1;

bool convert(uint8_t* colour, short from, short to)
{
    return CStConvertColor::ConvertColor(colour, from, to, nullptr, nullptr, -1, -1, nullptr, -1, -1, false,
                                         -1, nullptr);
}

// Visits the slots that lay ink at a pixel: a slot without a plane becomes
// the ground, one without ink is passed over, the others are handed to lay
// with their ink before the limit. Answers whether any slot laid ink.
template <class Lay> bool eachInk(const TFrame& f, const uint8_t* pixel, TGround& ground, Lay&& lay)
{
    bool used = false;
    for (const TSlot& s : f.slots) {
        if (!s.hasPlane) {
            ground.set(s);
            continue;
        }
        if (const int ink = s.ink[s.raw(pixel)]) {
            used = true;
            lay(s, ink);
        }
    }
    return used;
}

void paintProductRGB(const TFrame& f)
{
    const TColorSamplerData& d = *f.d;
    const int back = d.backPredominance, fore = d.forePredominance;
    const bool predominance = back != 255 || fore != 255;
    forEachPixel(f, [&](const uint8_t* pixel, uint8_t* out) {
        int D[3] = {0, 0, 0};
        int F = 0;
        TGround ground;
        const bool used = eachInk(f, pixel, ground, [&](const TSlot& s, int ink) {
            ink = limitInk(ink, F, d.maxInk);
            const int M = rmul(ink, F), Nw = rmul(255 - F, ink), O = rmul(255 - ink, F);
            const int cover = M + Nw + O;
            for (int k = 0; k < 3; ++k) {
                const int solid = s.table[k];
                int overlap = 0;
                if (M != 0) {
                    const int old = predominance ? 255 - rmul(D[k], back) : 255 - D[k];
                    const int now = predominance ? fade(solid, fore) : solid;
                    overlap = 255 - rmul(old, now);
                }
                if (cover != 0)
                    D[k] = (D[k] * O + (255 - solid) * Nw + overlap * M) / cover;
            }
            F = cover;
        });
        if (F <= 254 || !used) {
            // Partial cover: less saturated and brighter toward the paper.
            uint8_t c[4] = {uint8_t(255 - D[0]), uint8_t(255 - D[1]), uint8_t(255 - D[2]), 0};
            if (convert(c, kRGB, kHSB)) {
                c[1] = uint8_t(c[1] ? c[1] * F / 255 : 0);
                c[2] = uint8_t(c[2] + (255 - c[2]) * (255 - F) / 255);
                if (convert(c, kHSB, kRGB))
                    for (int k = 0; k < 3; ++k)
                        D[k] = 255 - c[k];
            }
        }
        const uint8_t* g = ground.entry(F);
        for (int k = 0; k < 3; ++k)
            out[k * f.dstPlane] = uint8_t(g ? rmul(255 - D[k], g[k]) : 255 - D[k]);
    });
}

// A Lab colour's hue on 0..255 and its chroma.
struct TPolar {
    int hue;
    int chroma;
};

TPolar polar(int a, int b)
{
    double degrees = std::atan2(double(b - 128), double(a - 128)) * 180.0 / std::numbers::pi;
    if (degrees < 0)
        degrees += 360.0;
    const double x = a - 128, y = b - 128;
    return {int(std::lround(degrees * 255.0 / 359.0)), int(std::floor(std::sqrt(x * x + y * y) + 0.5))};
}

void paintPolarLab(const TFrame& f)
{
    const TColorSamplerData& d = *f.d;
    forEachPixel(f, [&](const uint8_t* pixel, uint8_t* out) {
        int C[3] = {0, 0, 0};
        int o = 0, paper = 255;
        TGround ground;
        const bool used = eachInk(f, pixel, ground, [&](const TSlot& s, int ink) {
            ink = limitInk(ink, o, d.maxInk);
            const int Nw = rmul(255 - o, ink), G = rmul(255 - ink, o), J = rmul(ink, o);
            const int cover = Nw + J + G;
            const uint8_t* n = s.table;
            int overlap[3] = {0, 0, 0};
            if (J != 0) {
                // The darker lightness, the stronger chroma, the hue between.
                const TPolar p = polar(n[1], n[2]), q = polar(C[1], C[2]);
                const double degrees = ((p.hue + q.hue) / 2) * 359.0 / 255.0 * std::numbers::pi / 180.0;
                const int c = std::max(p.chroma, q.chroma);
                overlap[0] = std::min<int>(n[0], C[0]);
                overlap[1] = 128 + int(std::lround(c * std::cos(degrees)));
                overlap[2] = 128 + int(std::lround(c * std::sin(degrees)));
            }
            if (cover != 0)
                for (int k = 0; k < 3; ++k)
                    C[k] = (C[k] * G + n[k] * Nw + overlap[k] * J) / cover;
            o = cover;
            paper = 255 - o;
        });
        if (paper >= 1 || !used)
            withPaper(C, o, paper);
        if (const uint8_t* g = ground.entry(o))
            onGround(C, g);
        for (int k = 0; k < 3; ++k)
            out[k * f.dstPlane] = uint8_t(C[k] & 0xFF);
    });
}

void paintArithmeticLab(const TFrame& f)
{
    const TColorSamplerData& d = *f.d;
    const bool predominance = d.backPredominance != 255 || d.forePredominance != 255;
    forEachPixel(f, [&](const uint8_t* pixel, uint8_t* out) {
        int C[3] = {255, 128, 128};
        int combined = 255; // the lightness of the last combination
        bool first = true;
        for (const TSlot& s : f.slots) {
            const int ink = s.ink[s.raw(pixel)];
            const int laid = std::min(ink, d.maxInk - ink);
            if (laid <= 0)
                continue;
            const uint8_t* e = s.table + 4 * (255 - laid);
            if (first) {
                for (int k = 0; k < 3; ++k)
                    C[k] = e[k];
                first = false;
            } else if (!predominance) {
                combined = std::min<int>(e[0], combined);
                C[0] = combined;
                C[1] += e[1] - 129;
                C[2] += e[2] - 129;
            }
        }
        for (int k = 0; k < 3; ++k)
            out[k * f.dstPlane] = uint8_t(C[k] & 0xFF);
    });
}

} // namespace

int16_t CColorSamplerIF::FilterByteRGBProductionV9_TEST(TImageRect* src, TImageRect* dst, VRect* srcRect,
                                                        VRect* dstRect)
{
    // The conversion service is not reentrant.
    LockScope lock(*this);
    return paintCall(_data, src, dst, srcRect, dstRect, paintProductRGB);
}

int16_t CColorSamplerIF::FilterByteLabProductionV9_TEST(TImageRect* src, TImageRect* dst, VRect* srcRect,
                                                        VRect* dstRect)
{
    return paintCall(_data, src, dst, srcRect, dstRect, paintPolarLab);
}

int16_t CColorSamplerIF::FilterByteLabPureMathV9_TEST(TImageRect* src, TImageRect* dst, VRect* srcRect,
                                                      VRect* dstRect)
{
    return paintCall(_data, src, dst, srcRect, dstRect, paintArithmeticLab);
}
