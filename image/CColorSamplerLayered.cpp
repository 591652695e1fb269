// The colour sampler's layered method routines of the first, second and
// eighth generations: per pixel the channels are laid one over the other by
// their methods ("Add", "Multiply", "Pigment", "Corrosion"), and a slot
// without a plane closes the pixel as its background.
//
// The generations differ in the ink of a slot and in their rounding: the
// first takes the ink from the value and the transparency and corrects
// repeated layers through the grey tables; the second also scales by the
// support density and keeps the total ink under the limit; the eighth takes
// the ink from a table built once per call and rounds its scaled products
// up as (x + 255) >> 8 where the older ones divide by 255.

#include "ColorSamplerKernel.h"

namespace {

using namespace qelsampler;

enum class Generation { First, Second, Eighth };

template <Generation G> inline int scaled(int x)
{
    return G == Generation::Eighth ? (x + 255) >> 8 : x / 255;
}

// N components written; Lab: a and b follow the chroma rules;
// Predominance: back or fore predominance set (the plain forms otherwise).
template <Generation G, int N, bool Lab, bool Predominance> void paintLayered(const TFrame& f)
{
    const TColorSamplerData& d = *f.d;
    const int back = d.backPredominance, fore = d.forePredominance;
    const TBetween& blend = betweenTable();
    const int startChroma = Lab ? 128 : 255;
    forEachPixel(f, [&](const uint8_t* pixel, uint8_t* out) {
        int C[4] = {255, startChroma, startChroma, 255};
        bool painted = false;
        const TSlot* bg = nullptr;
        int prev = 255, cov = 0, acc = 0, grey = 255;
        int lastValue = 255, lastInk = 0;
        // The grey tables' correction after a layer over a painted pixel.
        auto greyStep = [&](int L) {
            if (G != Generation::First)
                return;
            if (L != 255 && grey != 255 && d.greyTables[grey]) {
                const int g = int(d.greyTables[grey][L] * 255.0 + 0.5);
                for (int k = 0; k < N; ++k)
                    C[k] = 255 - rmul(255 - C[k], g);
            }
            if (L != 255)
                grey = L;
        };
        auto lay = [&](const uint8_t* c) {
            for (int k = 0; k < N; ++k)
                C[k] = c[k];
            painted = true;
            grey = lum(C[0], C[1], C[2]);
        };
        for (const TSlot& s : f.slots) {
            int ink;
            bool inked = false;
            if (G == Generation::Eighth) {
                ink = s.reuse ? lastInk : s.ink[s.raw(pixel)];
                lastInk = ink;
            } else {
                const int v = s.reuse ? lastValue : s.curved(s.raw(pixel));
                lastValue = v;
                const int e = (255 - v) * s.transparency;
                ink = e / 255;
                if (G == Generation::First)
                    inked = e > 254;
                else
                    ink = ink * d.supportDensity / 255;
            }
            if (G != Generation::First) {
                ink = std::max(0, std::min(ink, d.maxInk - acc - ink));
                acc += ink;
                inked = ink > 0;
            }
            const int val = 255 - ink;
            const uint8_t* c = s.table + 4 * val;
            switch (s.method) {
            case CColorSamplerIF::kMethodAdd:
            case CColorSamplerIF::kMethodMultiply: {
                if (!inked)
                    break;
                if (!painted) {
                    lay(c);
                    break;
                }
                const bool add = s.method == CColorSamplerIF::kMethodAdd;
                // The weights of the colour below (a) and of the new ink (b).
                const int p = scaled<G>(ink * (255 - back));
                const int q = scaled<G>((255 - prev) * (255 - fore));
                const int a = 255 - p, b = 255 - q;
                const int L = add ? lum(C[0], C[1], C[2]) : lum(c[0], c[1], c[2]);
                for (int k = 0; k < N; ++k) {
                    if (Lab && k > 0) {
                        C[k] = (Predominance ? chromaScaled(C[k], a, c[k], b) : chroma(C[k], c[k])) & 0xFF;
                    } else if (add) {
                        const int sum = rmul(255 - C[k], a) + rmul(255 - c[k], b);
                        C[k] = sum >= 255 ? 0 : 255 - sum;
                    } else {
                        const int o = p ? 255 - rmul(255 - C[k], a) : C[k];
                        const int n = q ? 255 - rmul(255 - c[k], b) : c[k];
                        C[k] = rmul(o, n);
                    }
                }
                greyStep(L);
                break;
            }
            case CColorSamplerIF::kMethodPigment:
                if (!s.hasPlane) {
                    if (!painted)
                        bg = &s;
                    break;
                }
                if (!inked)
                    break;
                for (int k = 0; k < N; ++k)
                    C[k] = between(blend, s.table[k], C[k], ink);
                painted = true;
                grey = lum(C[0], C[1], C[2]);
                break;
            case CColorSamplerIF::kMethodCorrosion:
                if (!s.hasPlane) {
                    if (!painted)
                        bg = &s;
                } else if (inked) {
                    lay(c);
                }
                break;
            default:
                break;
            }
            cov = cov + ink - cov * ink / 255;
            prev = val;
        }
        if (bg && bg->method == CColorSamplerIF::kMethodPigment) {
            const uint8_t* b = bg->table + 4 * cov;
            for (int k = 0; k < N; ++k) {
                if (Lab && k > 0)
                    C[k] = (Predominance ? chromaScaled(C[k], back, b[k], fore) : chroma(C[k], b[k])) & 0xFF;
                else
                    C[k] = rmul(fade(C[k], back), fade(b[k], fore));
            }
        } else if (bg && cov == 0) {
            for (int k = 0; k < N; ++k)
                C[k] = bg->table[k];
        }
        for (int k = 0; k < N; ++k)
            out[k * f.dstPlane] = uint8_t(C[k]);
    });
}

template <Generation G, int N, bool Lab> void paintChosen(const TFrame& f)
{
    byPredominance(f, [&](auto predominance) { paintLayered<G, N, Lab, decltype(predominance)::value>(f); });
}

} // namespace

// The first generation treats every space's components as subtractive and
// writes three planes.
int16_t CColorSamplerIF::FilterByteV1(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    return paintCall(_data, src, dst, srcRect, dstRect, paintChosen<Generation::First, 3, false>);
}

int16_t CColorSamplerIF::FilterByteRGBV2(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    return paintCall(_data, src, dst, srcRect, dstRect, paintChosen<Generation::Second, 3, false>);
}

int16_t CColorSamplerIF::FilterByteRGBMethodV8(TImageRect* src, TImageRect* dst, VRect* srcRect,
                                               VRect* dstRect)
{
    return paintCall(_data, src, dst, srcRect, dstRect, paintChosen<Generation::Eighth, 3, false>);
}

int16_t CColorSamplerIF::FilterByteLabMethodV8(TImageRect* src, TImageRect* dst, VRect* srcRect,
                                               VRect* dstRect)
{
    return paintCall(_data, src, dst, srcRect, dstRect, paintChosen<Generation::Eighth, 3, true>);
}

int16_t CColorSamplerIF::FilterByteCMYKMethodV8(TImageRect* src, TImageRect* dst, VRect* srcRect,
                                                VRect* dstRect)
{
    return paintCall(_data, src, dst, srcRect, dstRect, paintChosen<Generation::Eighth, 4, false>);
}
