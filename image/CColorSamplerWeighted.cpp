// The colour sampler's weighted-average routines of the second to fourth
// generations: a pixel is a mixture of the channels' solid colours and the
// white of the support. Each slot weighs by its ink; a later slot covers the
// earlier ones by its ink and the background predominance, and its own
// weight is reduced by the weight before it through the foreground
// predominance. The fourth generation's CMYK routine and the third's let the
// darker colour win by the dark predominance. Every division rounds toward
// zero.

#include "ColorSamplerKernel.h"

namespace {

using namespace qelsampler;

constexpr int64_t k255x255 = 65025;
constexpr int64_t k255x255x255 = 16581375;

enum class Rule {
    CMYKV2, // the ink limit against one solid channel
    LabV3,  // a limit below one solid channel takes ink away
    LabV4,  // the limit on the ink so far; the support weighed while reading
    CMYKV3, // as LabV4, the darker colour wins
    CMYKV4, // as CMYKV3 in two stages
};

inline bool counted(const TSlot& s)
{
    return s.method >= CColorSamplerIF::kMethodAdd && s.method <= CColorSamplerIF::kMethodCorrosion;
}

// The ink of a slot from its value, the transparency and the support.
inline int densityInk(const TSlot& s, const uint8_t* pixel, int& lastValue, int support)
{
    const int v = s.reuse ? lastValue : s.curved(s.raw(pixel));
    lastValue = v;
    return (255 - v) * s.transparency / 255 * support / 255;
}

inline int darkness(const int* n)
{
    return 50 * n[0] + 90 * n[1] + 10 * n[2] + 100 * n[3];
}

// Per pixel: the slots' weights and the sums they make.
template <Rule R> void paintWeighted(const TFrame& f)
{
    constexpr bool lab = R == Rule::LabV3 || R == Rule::LabV4;
    constexpr bool darkRule = R == Rule::CMYKV3 || R == Rule::CMYKV4;
    constexpr int N = lab ? 3 : 4;
    const TColorSamplerData& d = *f.d;
    const int64_t back = d.backPredominance, fore = d.forePredominance, dark = d.darkPredominance;
    const size_t slots = f.slots.size();
    std::vector<int64_t> w(slots);
    forEachPixel(f, [&](const uint8_t* pixel, uint8_t* out) {
        int lastValue = 255, acc = 0;
        int64_t paper = 255;
        bool first = true;
        int64_t sum[4] = {0, 0, 0, 0}, total = 0;
        int run[4] = {0, 0, 0, 0};
        for (size_t n = 0; n < slots; ++n) {
            const TSlot& s = f.slots[n];
            const int i = densityInk(s, pixel, lastValue, d.supportDensity);
            int r = 0, u = 0;
            if (R == Rule::CMYKV2) {
                r = std::max(0, std::min(255 - i, i + d.maxInk - 255));
                u = 255 - r;
            } else if (R == Rule::LabV3) {
                u = std::max(0, i + (d.maxInk < 255 ? d.maxInk - 255 : 0));
            } else {
                r = std::max(0, std::min(255 - i, i + (d.maxInk - 255) - acc));
                u = 255 - r;
            }
            const int accBefore = acc;
            acc += u;
            const int64_t before = n ? w[n - 1] : 0;
            if (!darkRule) {
                w[n] = (before * (fore * 255 - k255x255) + k255x255x255) * u / k255x255x255;
                const int64_t cover = u * (back * 255 - k255x255) + k255x255x255;
                for (size_t t = n; t-- > 0;)
                    w[t] = w[t] * cover / k255x255x255;
            } else {
                // The lighter of the earlier colours and this one gives way.
                int own = 255, earlier = 255;
                int solid[4];
                for (int k = 0; k < 4; ++k)
                    solid[k] = 255 - s.table[k];
                if (u > 0) {
                    if (accBefore != 0) {
                        if (darkness(run) >= darkness(solid))
                            own = int(255 - dark);
                        else
                            earlier = int(255 - dark);
                    }
                    int largest = 0;
                    for (int k = 0; k < 4; ++k)
                        largest = std::max(largest, run[k] += solid[k]);
                    if (largest > 255)
                        for (int k = 0; k < 4; ++k)
                            run[k] = run[k] * 255 / largest;
                }
                if (R == Rule::CMYKV3) {
                    w[n] = ((before * (fore * own - k255x255) + k255x255x255) * u / k255x255x255) & 0xFF;
                    const int64_t cover = u * (earlier * back - k255x255) + k255x255x255;
                    for (size_t t = n; t-- > 0;)
                        w[t] = (w[t] * cover / k255x255x255) & 0xFF;
                } else {
                    int64_t weight = (before * (fore - 255) + k255x255) * u / k255x255;
                    const int64_t cover = back * u + (255 - u) * 255;
                    for (size_t t = n; t-- > 0;)
                        w[t] = (w[t] * cover / k255x255) & 0xFF;
                    weight = ((before * (own - 255) + k255x255) * weight / k255x255) & 0xFF;
                    const int64_t darkCover = earlier * weight - weight * 255 + k255x255;
                    for (size_t t = n; t-- > 0;)
                        w[t] = (w[t] * darkCover / k255x255) & 0xFF;
                    w[n] = weight;
                }
            }
            if (R == Rule::LabV4 && counted(s)) {
                paper = first ? r : paper - u * paper / 255;
                first = false;
                for (int k = 0; k < N; ++k)
                    sum[k] += s.table[k];
                total += u;
            }
        }
        if (darkRule) {
            int64_t S[4] = {0, 0, 0, 0}, m = 0;
            for (size_t n = 0; n < slots; ++n)
                if (counted(f.slots[n]))
                    for (int k = 0; k < 4; ++k)
                        S[k] += w[n] * (255 - f.slots[n].table[k]);
            for (int k = 0; k < 4; ++k)
                m = std::max(m, S[k]);
            for (int k = 0; k < 4; ++k) {
                const int64_t density = m <= k255x255 ? S[k] / 255 : S[k] * 255 / m;
                out[k * f.dstPlane] = uint8_t(255 - density);
            }
            return;
        }
        if (R != Rule::LabV4) {
            for (size_t n = 0; n < slots; ++n)
                if (counted(f.slots[n])) {
                    paper = first ? 255 - w[n] : paper - w[n] * paper / 255;
                    first = false;
                }
        }
        for (size_t n = 0; n < slots; ++n) {
            total += w[n];
            if (counted(f.slots[n]))
                for (int k = 0; k < N; ++k)
                    sum[k] += w[n] * f.slots[n].table[k];
        }
        if (paper > 0) {
            for (int k = 0; k < N; ++k)
                sum[k] += paper * (lab && k > 0 ? 128 : 255);
            total += paper;
        }
        for (int k = 0; k < N; ++k)
            out[k * f.dstPlane] = uint8_t(total ? sum[k] / total : (lab && k > 0 ? 128 : 255));
    });
}

// The second generation's Lab routine: a running average of the colours at
// the slots' inks, weighed by their darkness.
void paintRunningAverage(const TFrame& f)
{
    forEachPixel(f, [&](const uint8_t* pixel, uint8_t* out) {
        int C[3] = {255, 128, 128};
        bool first = true;
        int lastValue = 255;
        for (const TSlot& s : f.slots) {
            const int v = s.reuse ? lastValue : s.curved(s.raw(pixel));
            lastValue = v;
            const int e = (255 - v) * s.transparency;
            if (!counted(s) || e <= 254)
                continue;
            const uint8_t* c = s.table + 4 * (255 - e / 255);
            if (first) {
                for (int k = 0; k < 3; ++k)
                    C[k] = c[k];
                first = false;
                continue;
            }
            const int F = 255 - C[0], G = 255 - c[0], H = F + G;
            for (int k = 0; k < 3; ++k)
                C[k] = H ? (C[k] * F + c[k] * G) / H : (C[k] + c[k]) / 2;
        }
        for (int k = 0; k < 3; ++k)
            out[k * f.dstPlane] = uint8_t(C[k]);
    });
}

} // namespace

int16_t CColorSamplerIF::FilterByteLabV2(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    return paintCall(_data, src, dst, srcRect, dstRect, paintRunningAverage);
}

int16_t CColorSamplerIF::FilterByteCMYKV2(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    return paintCall(_data, src, dst, srcRect, dstRect, paintWeighted<Rule::CMYKV2>);
}

int16_t CColorSamplerIF::FilterByteLabV3(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    return paintCall(_data, src, dst, srcRect, dstRect, paintWeighted<Rule::LabV3>);
}

int16_t CColorSamplerIF::FilterByteLabV4(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    return paintCall(_data, src, dst, srcRect, dstRect, paintWeighted<Rule::LabV4>);
}

int16_t CColorSamplerIF::FilterByteCMYKV3(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    return paintCall(_data, src, dst, srcRect, dstRect, paintWeighted<Rule::CMYKV3>);
}

int16_t CColorSamplerIF::FilterByteCMYKV4(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    return paintCall(_data, src, dst, srcRect, dstRect, paintWeighted<Rule::CMYKV4>);
}
