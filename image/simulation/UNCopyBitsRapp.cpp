#include "UNCopyBitsRapp.h"

#include "UNCopyBits.h"
#include "URapport.h"
#include "UVRectIterator.h"

#include <algorithm>

namespace {

using qelTypes::DRect;
using qelTypes::TImageRect;
using qelTypes::TRapportInfo;
using qelTypes::VRect;

// Weights the pieces of the area: `sample(piece, pixel)` averages one piece
// into `pixel` and answers its weight. The sampler is taken by reference:
// handed on by value through a call, its two captured addresses were
// stored one by one and read back as one wide load, which stalls on every
// output pixel. Inlined into the two samplers: one call less a pixel.
template <typename Sample>
[[gnu::always_inline]] inline double SamplePieces(double x0, double y0, double x1, double y1,
                                                  unsigned char* dst, int count, const TRapportInfo& info,
                                                  const Sample& sample)
{
    // Not cleared: the split writes every piece its mask names, and only
    // those are read.
    DRect pieces[4];
    int32_t mask = 0;
    UDRapport::CalculateSrc4Rects(DRect{y0, x0, y1, x1}, info, pieces, &mask);
    // One piece: its own mean is the answer. Weighting it again gives the
    // same bytes (p x w / w rounds back to the integer p for any weight the
    // sampler gives) and the same total.
    if (mask == 1)
        return sample(pieces[0], dst);
    // Only the components in use are cleared: this runs once an output pixel.
    double acc[UNCopyBits::kMaxComponents];
    std::fill_n(acc, count, 0.0);
    double total = 0;
    for (int i = 0; i < 4 && (mask & (1 << i)); ++i) {
        unsigned char pixel[UNCopyBits::kMaxComponents];
        std::fill_n(pixel, std::max(count, 3), static_cast<unsigned char>(0));
        const double w = sample(pieces[i], pixel);
        for (int c = 0; c < count; ++c)
            acc[c] += pixel[c] * w;
        total += w;
    }
    if (!(total > 0))
        return 0;
    for (int c = 0; c < count; ++c)
        dst[c] = static_cast<unsigned char>(std::clamp(acc[c] / total + 0.5, 0.0, 255.0));
    return total;
}

} // namespace

int32_t UNCopyBitsRapp::CopyRapp(const TImageRect& tile, const TImageRect& dst, const TRapportInfo& info)
{
    const int64_t W = int64_t(info.rapportRect[3]) - info.rapportRect[1];
    const int64_t H = int64_t(info.rapportRect[2]) - info.rapportRect[0];
    const VRect& area = dst.bounds;
    if (W <= 0 || H <= 0 || area.right <= area.left || area.bottom <= area.top)
        return 0;
    VRect cell{};
    UVRectIterator::InitialVRect(area, &cell, uint64_t(W), uint64_t(H), area.left, area.top);
    do {
        Rect src[4] = {}, to[4] = {};
        int32_t mask = 0;
        const Rect query{static_cast<int16_t>(cell.top), static_cast<int16_t>(cell.left),
                         static_cast<int16_t>(cell.bottom), static_cast<int16_t>(cell.right)};
        URapport::CalculateSrcAndDst4Rects(query, info, src, to, &mask);
        for (int i = 0; i < 4 && (mask & (1 << i)); ++i) {
            const VRect from{src[i].top, src[i].left, src[i].bottom, src[i].right};
            const VRect into{to[i].top - area.top, to[i].left - area.left, to[i].bottom - area.top,
                             to[i].right - area.left};
            const int32_t result =
                UNCopyBits::Copy(tile, dst, from, into, dst.loPlane, dst.hiPlane, dst.loPlane, dst.hiPlane);
            if (result != 0)
                return result;
        }
    } while (UVRectIterator::NextVRect(area, &cell, uint64_t(W), uint64_t(H), area.left, area.top, 1));
    return 0;
}

double UNCopyBitsRapp::CalculateDitherColorRapp(const TImageRect& tile, double x0, double y0, double x1,
                                                double y1, unsigned char* dst, int64_t count,
                                                const TRapportInfo& info)
{
    const int n = static_cast<int>(std::clamp<int64_t>(count, 0, UNCopyBits::kMaxComponents));
    const auto* data = static_cast<const unsigned char*>(tile.data);
    return SamplePieces(x0, y0, x1, y1, dst, n, info, [&](const DRect& p, unsigned char* pixel) {
        return UNCopyBits::CalculateDitherColor(p.left, p.top, p.right, p.bottom, data, tile.rowBytes, 0,
                                                tile.colBytes, tile.planeBytes, pixel, n);
    });
}

double UNCopyBitsRapp::CalculateDitherColorLUTRapp(const TImageRect& tile, double x0, double y0, double x1,
                                                   double y1, unsigned char* dst, int64_t,
                                                   const TRapportInfo& info, const unsigned char* table1,
                                                   const unsigned char* table2, const unsigned char* table3)
{
    const auto* data = static_cast<const unsigned char*>(tile.data);
    return SamplePieces(x0, y0, x1, y1, dst, 3, info, [&](const DRect& p, unsigned char* pixel) {
        return UNCopyBits::CalculateDitherColorLUT(p.left, p.top, p.right, p.bottom, data, tile.rowBytes,
                                                   tile.colBytes, pixel, table1, table2, table3);
    });
}
