// The choke's kernel against the plain stamping it replaced: every edge pixel
// of the whole image stamps the template into the choke bands, cell by cell
// and band by band. Both must agree byte for byte over margins, shapes,
// fall-offs, alpha bands, thresholds, band counts and the four sample types,
// computed with 1 and 8 threads and through small regions.

#include "InkTestSupport.h"

#include "QelChokeTemplate.h"
#include "QelInkOperations.h"

#include <algorithm>
#include <cstdint>
#include <vector>

using inktest::MakeImage;
using inktest::RunAll;

namespace {

// The plain stamping over one image held in memory, interleaved samples.
template <class T>
std::vector<T> ReferenceChoke(const std::vector<T>& in, int width, int height, int bands,
                              const ChokeOptions& o, int M)
{
    std::vector<T> out = in;
    const std::vector<int32_t> weights = qelchoke::BuildTemplate(o, M);
    const int tw = o.left + o.right + 1;
    constexpr int s = int(sizeof(T)) * 8;
    const uint32_t UM = uint32_t(M);
    std::vector<int> inspect, choke;
    bool anyInspect = false;
    for (int b = 0; b < 56; ++b)
        anyInspect = anyInspect || o.bandsToInspect[b];
    for (int b = 0; b < bands; ++b) {
        if (anyInspect ? o.bandsToInspect[b] : o.bandsToChoke[b])
            inspect.push_back(b);
        if (o.bandsToChoke[b])
            choke.push_back(b);
    }
    auto at = [&](int x, int y, int b) {
        return int(in[(size_t(y) * size_t(width) + size_t(x)) * size_t(bands) + size_t(b)]);
    };
    auto clampSample = [M](int v) { return uint32_t(std::clamp(v, 0, M)); };
    static constexpr int kDx[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
    static constexpr int kDy[8] = {-1, -1, -1, 0, 1, 1, 1, 0};
    const int thr = int(int64_t(M) * int64_t(o.thresholdPercentage) / 100);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool edge = false;
            for (int band : inspect) {
                if (M - at(x, y, band) <= thr)
                    continue;
                if (x == 0 || y == 0 || x == width - 1 || y == height - 1) {
                    edge = true;
                    break;
                }
                unsigned mask = 0;
                for (int k = 0; k < 8; ++k)
                    mask |= unsigned(at(x + kDx[k], y + kDy[k], band) == M) << k;
                if (qelchoke::kEdgeMasks[mask]) {
                    edge = true;
                    break;
                }
            }
            if (!edge)
                continue;
            const uint32_t a = o.bandAlpha < 0 ? UM : clampSample(at(x, y, o.bandAlpha));
            for (int r = -o.top; r <= o.bottom; ++r)
                for (int c = -o.left; c <= o.right; ++c) {
                    const int tx = x + c, ty = y + r;
                    const uint32_t t = uint32_t(weights[size_t(r + o.top) * size_t(tw) + size_t(c + o.left)]);
                    if (tx < 0 || ty < 0 || tx >= width || ty >= height || t == 0)
                        continue;
                    const uint32_t X = UM - ((UM + a * t) >> s);
                    for (int band : choke) {
                        T& d = out[(size_t(ty) * size_t(width) + size_t(tx)) * size_t(bands) + size_t(band)];
                        const uint32_t v = clampSample(at(tx, ty, band));
                        const int stamped = int(UM - ((UM + X * (UM - v)) >> s));
                        if (stamped > int(d))
                            d = T(stamped);
                    }
                }
        }
    return out;
}

// Blobs at full value over varied ink, different in every band, with the
// signed formats' negative samples among them.
template <class T> std::vector<T> Blobs(int width, int height, int bands, int M, bool isSigned)
{
    std::vector<T> s(size_t(width) * size_t(height) * size_t(bands));
    uint32_t noise = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int b = 0; b < bands; ++b) {
                noise = noise * 1103515245u + 12345u;
                const bool full = ((x / (5 + b)) + (y / (4 + b % 3))) % 3 == 0 && (noise >> 24) % 7 != 0;
                int v = int((noise >> 8) % uint32_t(M + 1));
                if (isSigned && (noise >> 20) % 5 == 0)
                    v = -v;
                s[(size_t(y) * size_t(width) + size_t(x)) * size_t(bands) + size_t(b)] = T(full ? M : v);
            }
    return s;
}

struct Case {
    int left, right, top, bottom;
    unsigned char shape;
    signed char smoothness;
    int bands;
    int alpha;
    unsigned threshold;
    std::vector<int> choke, inspect;
};

template <class T> void Check(VipsBandFormat format, int M, bool isSigned)
{
    const std::vector<Case> cases = {
        {0, 0, 0, 0, 0, 0, 1, -1, 0, {0}, {}},
        {1, 1, 1, 1, 0, 1, 3, -1, 0, {1}, {0}},
        {2, 2, 2, 2, 1, 1, 8, -1, 0, {0, 1, 2, 3, 4, 5, 6, 7}, {}},
        {2, 2, 2, 2, 1, 0, 4, 3, 10, {0, 2}, {1}},
        {3, 1, 0, 2, 0, 0, 2, -1, 25, {1}, {0, 1}},
        {1, 4, 3, 0, 1, 1, 5, 4, 0, {0, 3}, {2, 4}},
        {5, 5, 5, 5, 1, 1, 3, 2, 50, {0, 1}, {}},
        {7, 0, 2, 9, 0, 1, 1, -1, 5, {0}, {}},
    };
    const int width = 157, height = 131;
    for (const Case& c : cases) {
        ChokeOptions o{};
        o.bandAlpha = c.alpha;
        o.thresholdPercentage = c.threshold;
        o.left = c.left, o.right = c.right, o.top = c.top, o.bottom = c.bottom;
        o.shape = c.shape;
        o.smoothness = c.smoothness;
        for (int b : c.choke)
            o.bandsToChoke[b] = 1;
        for (int b : c.inspect)
            o.bandsToInspect[b] = 1;
        const std::vector<T> samples = Blobs<T>(width, height, c.bands, M, isSigned);
        VipsImage* in = MakeImage(samples, width, height, c.bands, format, VIPS_INTERPRETATION_MULTIBAND);
        const std::vector<T> got =
            RunAll<T>(in, [o](VipsImage* i, VipsImage* out) { return qel_choke(i, out, o); });
        const std::vector<T> want = ReferenceChoke(samples, width, height, c.bands, o, M);
        EXPECT_EQ(got, want) << "margins " << c.left << ' ' << c.right << ' ' << c.top << ' ' << c.bottom
                             << ", shape " << int(c.shape) << ", smoothness " << int(c.smoothness) << ", "
                             << c.bands << " bands";
        EXPECT_NE(got, samples) << "the case stamps nothing";
        g_object_unref(in);
    }
}

TEST(ChokeKernel, AgreesWithPlainStampingOnEverySampleType)
{
    Check<uint8_t>(VIPS_FORMAT_UCHAR, 255, false);
    Check<int8_t>(VIPS_FORMAT_CHAR, 127, true);
    Check<uint16_t>(VIPS_FORMAT_USHORT, 65535, false);
    Check<int16_t>(VIPS_FORMAT_SHORT, 32767, true);
}

} // namespace
