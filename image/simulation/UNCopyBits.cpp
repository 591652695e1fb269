#include "UNCopyBits.h"

#include "UVRectIterator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace {

using qelTypes::TImageRect;
using qelTypes::VRect;

constexpr int32_t kUnsupported = -1;

int64_t Width(const VRect& r)
{
    return int64_t(r.right) - r.left;
}

int64_t Height(const VRect& r)
{
    return int64_t(r.bottom) - r.top;
}

bool IsEmpty(const VRect& r)
{
    return Width(r) <= 0 || Height(r) <= 0;
}

int Planes(const TImageRect& b)
{
    return b.hiPlane - b.loPlane + 1;
}

// A named plane range that the block does not hold would read or write
// planes beyond its buffer.
bool OutsidePlanes(const TImageRect& b, int from, int to)
{
    return from > to || from < b.loPlane || to > b.hiPlane;
}

// Two named plane ranges of different sizes, or outside their blocks.
bool RangesDiffer(const TImageRect& src, const TImageRect& dst, int srcFrom, int srcTo, int dstFrom, int dstTo)
{
    return srcTo - srcFrom != dstTo - dstFrom || OutsidePlanes(src, srcFrom, srcTo) ||
           OutsidePlanes(dst, dstFrom, dstTo);
}

bool Resamples(const VRect& s, const VRect& d)
{
    return Width(s) != Width(d) || Height(s) != Height(d);
}

int16_t MapAt(const TImageRect& b, int i)
{
    return i >= 0 && i < qelTypes::kMaxPlanes ? b.planeMap[i] : int16_t(-1);
}

// Equal counts: the maps agree entry by entry; otherwise the destination's
// map is a run inside the source's, searched up to the destination's last
// plane.
bool MapsMatch(const TImageRect& src, const TImageRect& dst)
{
    const int s = Planes(src), d = Planes(dst);
    if (s == d) {
        for (int i = 0; i < s; ++i)
            if (MapAt(src, i) != MapAt(dst, i))
                return false;
        return true;
    }
    for (int i = 0; i <= dst.hiPlane; ++i) {
        if (MapAt(src, i) != MapAt(dst, 0))
            continue;
        for (int k = i + 1, j = 1; k <= dst.hiPlane; ++k, ++j)
            if (MapAt(src, k) != MapAt(dst, j))
                return false;
        return true;
    }
    return false;
}

unsigned char* At(const TImageRect& b, int64_t x, int64_t y, int64_t planeOffset)
{
    return static_cast<unsigned char*>(b.data) + y * b.rowBytes + x * b.colBytes + planeOffset;
}

// Interleaved pixel addressing: the plane count as the pixel size.
unsigned char* AtPixel(const TImageRect& b, int64_t x, int64_t y, int64_t pixelSize)
{
    return static_cast<unsigned char*>(b.data) + y * b.rowBytes + x * pixelSize;
}

// The byte offset of plane p within a pixel (interleaved) or the block
// (planar).
int64_t PlaneOffset(const TImageRect& b, int p, bool planar)
{
    return (p - b.loPlane) * (planar ? b.planeBytes : 1);
}

// The rows of a rectangle, each `bytes` long, from one interleaved block into
// another; `op` combines a source and a destination byte.
template <typename Op>
void ForRows(const TImageRect& src, const TImageRect& dst, const VRect& sr, const VRect& dr, int64_t sPixel,
             int64_t dPixel, Op op)
{
    const int64_t bytes = Width(dr) * dPixel;
    for (int64_t y = 0; y < Height(dr); ++y)
        op(AtPixel(src, sr.left, sr.top + y, sPixel), AtPixel(dst, dr.left, dr.top + y, dPixel), bytes);
}

// One plane (a byte a pixel) from source offset `so` to destination offset
// `do_`, pixels colBytes apart; `invert` stores the complement.
void CopyPlane(const TImageRect& src, const TImageRect& dst, const VRect& sr, const VRect& dr, int64_t so,
               int64_t dOff, bool invert)
{
    const bool rows = src.colBytes == 1 && dst.colBytes == 1 && !invert;
    for (int64_t y = 0; y < Height(dr); ++y) {
        const unsigned char* s = At(src, sr.left, sr.top + y, so);
        unsigned char* d = At(dst, dr.left, dr.top + y, dOff);
        if (rows) {
            std::memmove(d, s, static_cast<size_t>(Width(dr)));
            continue;
        }
        for (int64_t x = 0; x < Width(dr); ++x, s += src.colBytes, d += dst.colBytes)
            *d = invert ? static_cast<unsigned char>(~*s) : *s;
    }
}

// `count` consecutive bytes a pixel from the source planes at `so` into the
// destination planes at `dOff`, pixels colBytes apart.
void CopyPixels(const TImageRect& src, const TImageRect& dst, const VRect& sr, const VRect& dr, int64_t so,
                int64_t dOff, int count, bool invert)
{
    for (int64_t y = 0; y < Height(dr); ++y) {
        const unsigned char* s = At(src, sr.left, sr.top + y, so);
        unsigned char* d = At(dst, dr.left, dr.top + y, dOff);
        for (int64_t x = 0; x < Width(dr); ++x, s += src.colBytes, d += dst.colBytes)
            for (int c = 0; c < count; ++c)
                d[c] = invert ? static_cast<unsigned char>(~s[c]) : s[c];
    }
}

// The ratio of two lengths cut to four decimals.
double Ratio(int64_t from, int64_t to)
{
    const double v = double(from) * 10000 / double(to);
    return (v < 0 ? std::floor(v + 0.99999) : std::floor(v)) / 10000;
}

// The resampling walk: each destination pixel (j, i) of the rectangle gets
// the area (x0, y0) - (x1, y1) relative to the source rectangle's corner.
template <typename Each> void Resample(const VRect& sr, const VRect& dr, Each each)
{
    const double ry = Ratio(Height(sr), Height(dr)), rx = Ratio(Width(sr), Width(dr));
    double y0 = 0;
    for (int64_t i = 0; i < Height(dr); ++i) {
        const double y1 = y0 + ry;
        double x0 = 0;
        for (int64_t j = 0; j < Width(dr); ++j) {
            const double x1 = x0 + rx;
            each(j, i, x0, y0, x1, y1);
            x0 = x1;
        }
        y0 = y1;
    }
}

// Interleaved resampling: `count` components from source plane offset `so`.
void ResampleInterleaved(const TImageRect& src, const TImageRect& dst, const VRect& sr, const VRect& dr,
                         int64_t so, int64_t dOff, int count)
{
    const int64_t sPixel = Planes(src), dPixel = Planes(dst);
    const unsigned char* origin = AtPixel(src, sr.left, sr.top, sPixel) + so;
    Resample(sr, dr, [&](int64_t j, int64_t i, double x0, double y0, double x1, double y1) {
        UNCopyBits::CalculateDitherColor(x0, y0, x1, y1, origin, src.rowBytes, sPixel,
                                         AtPixel(dst, dr.left + j, dr.top + i, dPixel) + dOff, count);
    });
}

// Planar resampling: every plane on its own.
void ResamplePlanar(const TImageRect& src, const TImageRect& dst, const VRect& sr, const VRect& dr,
                    int planes)
{
    Resample(sr, dr, [&](int64_t j, int64_t i, double x0, double y0, double x1, double y1) {
        for (int p = 0; p < planes; ++p)
            UNCopyBits::CalculateDitherColor(x0, y0, x1, y1, At(src, sr.left, sr.top, p * src.planeBytes),
                                             src.rowBytes, 0, src.colBytes, src.planeBytes,
                                             At(dst, dr.left + j, dr.top + i, p * dst.planeBytes), 1);
    });
}

// Planes k = from..to of the source into dst planes dFrom + (k - from):
// through the plane maps (`mapped`) or directly, with planar or interleaved
// plane offsets.
void CopyPlanes(const TImageRect& src, const TImageRect& dst, const VRect& sr, const VRect& dr, int from,
                int to, int dFrom, bool mapped, bool planar, bool invert)
{
    for (int k = from; k <= to; ++k) {
        const int sp = mapped ? MapAt(src, k) : k;
        const int dp = mapped ? MapAt(dst, dFrom + (k - from)) : dFrom + (k - from);
        CopyPlane(src, dst, sr, dr, PlaneOffset(src, sp, planar), PlaneOffset(dst, dp, planar), invert);
    }
}

void CopyRows(const TImageRect& src, const TImageRect& dst, const VRect& sr, const VRect& dr, int planes)
{
    ForRows(src, dst, sr, dr, planes, planes, [](const unsigned char* s, unsigned char* d, int64_t n) {
        std::memmove(d, s, static_cast<size_t>(n));
    });
}

// The walk of a pattern fill: cells of the pattern's size on the block's
// grid, across first; each is copied from the pattern's corner.
template <typename CopyCell> void ForPatternCells(const VRect& pattern, const VRect& area, CopyCell copyCell)
{
    const uint64_t w = static_cast<uint64_t>(Width(pattern)), h = static_cast<uint64_t>(Height(pattern));
    VRect cell{};
    UVRectIterator::InitialVRect(area, &cell, w, h, 0, 0);
    do {
        const VRect from{pattern.top, pattern.left, static_cast<int32_t>(pattern.top + Height(cell)),
                         static_cast<int32_t>(pattern.left + Width(cell))};
        copyCell(from, cell);
    } while (UVRectIterator::NextVRect(area, &cell, w, h, 0, 0, 1));
}

// The area-weighted mean of components: `component(x, y, c)` is component
// c of source pixel (x, y), 0 to 255. The reader is taken by reference, so
// that its captures are not copied through memory on every call (a copy
// read back wider than it was written stalls). Inlined, so that a caller's
// fixed component count fixes the loops' lengths.
template <typename Component>
[[gnu::always_inline]] inline double Dither(double x0, double y0, double x1, double y1, unsigned char* dst,
                                            int count, const Component& component)
{
    if (!(x1 > x0) || !(y1 > y0) || count <= 0)
        return 0;
    count = std::min(count, UNCopyBits::kMaxComponents);
    // Only the components in use are cleared: this runs once an output pixel.
    // The first four as four plain stores, not a string instruction.
    double acc[UNCopyBits::kMaxComponents];
    acc[0] = acc[1] = acc[2] = acc[3] = 0;
    if (count > 4)
        std::fill_n(acc + 4, count - 4, 0.0);
    double total = 0;
    auto sample = [&](int64_t x, int64_t y, double w) {
        for (int c = 0; c < count; ++c)
            acc[c] += w * component(x, y, c);
    };
    if (x1 - x0 > 10 || y1 - y0 > 10) {
        auto start = [](double v) {
            return static_cast<int64_t>(v < 0 ? std::floor(v + 0.99999) : std::floor(v));
        };
        auto end = [](double v) {
            v -= 0.0001;
            return static_cast<int64_t>(v < 0 ? std::ceil(v - 0.99999) : std::ceil(v));
        };
        const int64_t xs = start(x0), ys = start(y0), W = end(x1) - xs, H = end(y1) - ys;
        const int64_t stepX = std::max<int64_t>(1, W / 10), stepY = std::max<int64_t>(1, H / 10);
        for (int64_t ky = 0; ky == 0 || ky < H; ky += stepY)
            for (int64_t kx = 0; kx == 0 || kx < W; kx += stepX) {
                sample(xs + kx, ys + ky, 1.0);
                total += 1;
            }
    } else {
        // Truncation toward zero by conversion (values of 2^52 or more are
        // whole already): std::trunc is a long sequence on this target and
        // runs four times an output pixel. Only the sign of a zero can
        // differ, and a fraction is only used as 1 - fraction.
        auto truncate = [](double v) {
            return std::fabs(v) < 4503599627370496.0 ? double(static_cast<int64_t>(v)) : v;
        };
        auto frac = [&](double v) { return v - truncate(v); };
        const double spanX = x1 - x0, spanY = y1 - y0;
        const double firstX = x1 < x0 + (1 - frac(x0)) ? spanX : 1 - frac(x0);
        double wy = y1 < y0 + (1 - frac(y0)) ? spanY : 1 - frac(y0);
        double sumY = wy;
        int64_t row = static_cast<int64_t>(truncate(y0));
        const int64_t firstColumn = static_cast<int64_t>(truncate(x0));
        // An area inside one source pixel, a magnifying sampler's usual case:
        // the mean is that pixel, as p x w / w rounds back to the integer p
        // for any normal weight w. Its components are copied: weighted by 1
        // they would round back to themselves.
        if (spanX - 0.0001 <= firstX && spanY - 0.0001 <= wy) {
            const double w = firstX * wy;
            if (w >= std::numeric_limits<double>::min()) {
                for (int c = 0; c < count; ++c)
                    dst[c] = static_cast<unsigned char>(component(firstColumn, row, c));
                return w;
            }
        }
        for (;;) {
            double wx = firstX, sumX = firstX;
            int64_t column = firstColumn;
            for (;;) {
                sample(column, row, wx * wy);
                total += wx * wy;
                if (spanX - 0.0001 <= sumX)
                    break;
                wx = std::min(1.0, spanX - sumX);
                sumX += wx;
                ++column;
            }
            if (spanY - 0.0001 <= sumY)
                break;
            wy = std::min(1.0, spanY - sumY);
            sumY += wy;
            ++row;
        }
    }
    if (!(total > 0))
        return 0;
    for (int c = 0; c < count; ++c)
        dst[c] = static_cast<unsigned char>(std::clamp(acc[c] / total + 0.5, 0.0, 255.0));
    return total;
}

} // namespace

double UNCopyBits::CalculateDitherColor(double x0, double y0, double x1, double y1, const unsigned char* src,
                                        int64_t rowBytes, int64_t pixelStep, unsigned char* dst,
                                        int64_t count)
{
    const int n = static_cast<int>(std::clamp<int64_t>(count, 0, kMaxComponents));
    return Dither(x0, y0, x1, y1, dst, n,
                  [&](int64_t x, int64_t y, int c) { return src[y * rowBytes + x * pixelStep + c]; });
}

double UNCopyBits::CalculateDitherColor(double x0, double y0, double x1, double y1, const unsigned char* src,
                                        int64_t rowBytes, int64_t, int64_t colBytes, int64_t planeBytes,
                                        unsigned char* dst, int64_t count)
{
    const int n = static_cast<int>(std::clamp<int64_t>(count, 0, kMaxComponents));
    // The texture sampler's counts (grey, RGB, CMYK, each with or without
    // alpha) get loops of a fixed length; it runs once an output pixel.
    auto run = [&](auto fixed) __attribute__((always_inline))
    {
        const int m = decltype(fixed)::value > 0 ? int(decltype(fixed)::value) : n;
        return Dither(x0, y0, x1, y1, dst, m, [&](int64_t x, int64_t y, int c) {
            return src[y * rowBytes + x * colBytes + c * planeBytes];
        });
    };
    switch (n) {
    case 1:
        return run(std::integral_constant<int, 1>{});
    case 2:
        return run(std::integral_constant<int, 2>{});
    case 3:
        return run(std::integral_constant<int, 3>{});
    case 4:
        return run(std::integral_constant<int, 4>{});
    case 5:
        return run(std::integral_constant<int, 5>{});
    default:
        return run(std::integral_constant<int, 0>{});
    }
}

double UNCopyBits::CalculateDitherColorLUT(double x0, double y0, double x1, double y1,
                                           const unsigned char* src, int64_t rowBytes, int64_t colBytes,
                                           unsigned char* dst, const unsigned char* table1,
                                           const unsigned char* table2, const unsigned char* table3)
{
    const unsigned char* tables[3] = {table1, table2, table3};
    return Dither(x0, y0, x1, y1, dst, 3,
                  [&](int64_t x, int64_t y, int c) { return tables[c][src[y * rowBytes + x * colBytes]]; });
}

int32_t UNCopyBits::Copy(const TImageRect& src, const TImageRect& dst, const VRect& sr, const VRect& dr)
{
    if (IsEmpty(sr) || IsEmpty(dr))
        return 0;
    if (Planes(src) != Planes(dst))
        return kPlaneRangeMismatch;
    const bool resample = Resamples(sr, dr), match = MapsMatch(src, dst);
    const bool planar = src.planeBytes != dst.planeBytes;
    if (!match && resample)
        return kUnsupported;
    if (!match) {
        CopyPlanes(src, dst, sr, dr, src.loPlane, src.hiPlane, dst.loPlane, true, planar, false);
        return 0;
    }
    if (planar) {
        if (resample)
            ResamplePlanar(src, dst, sr, dr, Planes(src));
        else
            CopyPlanes(src, dst, sr, dr, src.loPlane, src.hiPlane, dst.loPlane, false, true, false);
    } else if (resample) {
        ResampleInterleaved(src, dst, sr, dr, 0, 0, Planes(dst));
    } else {
        CopyRows(src, dst, sr, dr, Planes(src));
    }
    return 0;
}

int32_t UNCopyBits::Copy(const TImageRect& src, const TImageRect& dst, const VRect& sr, const VRect& dr,
                         int16_t srcFrom, int16_t srcTo, int16_t dstFrom, int16_t dstTo)
{
    if (IsEmpty(sr) || IsEmpty(dr))
        return 0;
    if (RangesDiffer(src, dst, srcFrom, srcTo, dstFrom, dstTo))
        return kPlaneRangeMismatch;
    const bool resample = Resamples(sr, dr), match = MapsMatch(src, dst);
    const bool sameCounts = Planes(src) == Planes(dst);
    const int count = dstTo - dstFrom + 1;
    if (src.planeBytes == dst.planeBytes) {
        if (!match) {
            if (sameCounts || resample)
                return kUnsupported;
            CopyPlanes(src, dst, sr, dr, srcFrom, srcTo, dstFrom, true, false, false);
            return 0;
        }
        if (resample)
            ResampleInterleaved(src, dst, sr, dr, PlaneOffset(src, srcFrom, false),
                                PlaneOffset(dst, dstFrom, false), count);
        else if (src.colBytes == 1 && dst.colBytes == 1)
            CopyPlanes(src, dst, sr, dr, srcFrom, srcTo, dstFrom, false, true, false);
        else
            CopyPixels(src, dst, sr, dr, PlaneOffset(src, srcFrom, false), PlaneOffset(dst, dstFrom, false),
                       count, false);
        return 0;
    }
    if (resample)
        return kUnsupported;
    CopyPlanes(src, dst, sr, dr, srcFrom, srcTo, dstFrom, !match, true, false);
    return 0;
}

int32_t UNCopyBits::Fill(const TImageRect& src, const TImageRect& dst, const VRect& sr, const VRect& dr)
{
    if (IsEmpty(sr) || IsEmpty(dr))
        return 0;
    const int S = Planes(src), D = Planes(dst);
    const bool onePixel = Width(sr) == 1 && Height(sr) == 1;
    const bool planar = src.planeBytes != dst.planeBytes;
    if (!MapsMatch(src, dst) || (S != D && !onePixel))
        return kUnsupported;
    if (onePixel) {
        const int planes = std::min(S, D);
        unsigned char pixel[qelTypes::kMaxPlanes] = {};
        for (int p = 0; p < planes; ++p)
            pixel[p] =
                planar ? *At(src, sr.left, sr.top, p * src.planeBytes) : AtPixel(src, sr.left, sr.top, S)[p];
        for (int64_t y = dr.top; y < dr.bottom; ++y)
            for (int64_t x = dr.left; x < dr.right; ++x)
                for (int p = 0; p < planes; ++p) {
                    unsigned char* d = planar ? At(dst, x, y, p * dst.planeBytes) : AtPixel(dst, x, y, D) + p;
                    *d = pixel[p];
                }
        return 0;
    }
    ForPatternCells(sr, dr, [&](const VRect& from, const VRect& cell) {
        if (planar)
            CopyPlanes(src, dst, from, cell, src.loPlane, src.hiPlane, dst.loPlane, false, true, false);
        else
            CopyRows(src, dst, from, cell, S);
    });
    return 0;
}

int32_t UNCopyBits::Invert(const TImageRect& src, const TImageRect& dst, const VRect& sr, const VRect& dr,
                           int16_t srcFrom, int16_t srcTo, int16_t dstFrom, int16_t dstTo)
{
    if (IsEmpty(sr) || IsEmpty(dr))
        return 0;
    if (RangesDiffer(src, dst, srcFrom, srcTo, dstFrom, dstTo))
        return kPlaneRangeMismatch;
    if (Resamples(sr, dr) || !MapsMatch(src, dst))
        return kUnsupported;
    if (src.planeBytes == dst.planeBytes)
        CopyPixels(src, dst, sr, dr, PlaneOffset(src, srcFrom, false), PlaneOffset(dst, dstFrom, false),
                   dstTo - dstFrom + 1, true);
    else
        CopyPlanes(src, dst, sr, dr, srcFrom, srcTo, dstFrom, false, true, true);
    return 0;
}

int32_t UNCopyBits::Multyply(const TImageRect& src, const TImageRect& dst, const VRect& sr, const VRect& dr)
{
    if (IsEmpty(sr) || IsEmpty(dr))
        return 0;
    if (Planes(src) != Planes(dst))
        return kPlaneRangeMismatch;
    if (src.planeBytes != dst.planeBytes || Resamples(sr, dr) || !MapsMatch(src, dst))
        return kUnsupported;
    const int planes = Planes(src);
    ForRows(src, dst, sr, dr, planes, planes, [](const unsigned char* s, unsigned char* d, int64_t n) {
        for (int64_t i = 0; i < n; ++i)
            d[i] = static_cast<unsigned char>(unsigned(d[i]) * s[i] / 255);
    });
    return 0;
}

namespace {

VRect Overlap(const VRect& a, const VRect& b)
{
    return VRect{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
                 std::min(a.right, b.right)};
}

VRect Moved(const VRect& r, int32_t dv, int32_t dh)
{
    return VRect{static_cast<int32_t>(int64_t(r.top) - dv), static_cast<int32_t>(int64_t(r.left) - dh),
                 static_cast<int32_t>(int64_t(r.bottom) - dv), static_cast<int32_t>(int64_t(r.right) - dh)};
}

// v x f rounded as the scaled copy rounds, in 64 bits.
double ScaledValue(int32_t v, double f)
{
    const double p = v * f;
    return p < 0 ? std::ceil(p - 0.499999) : std::floor(p + 0.499999);
}

// The rectangle scaled by f, or unchanged when a value leaves the range.
VRect Scaled(const VRect& r, double f)
{
    const double values[4] = {ScaledValue(r.top, f), ScaledValue(r.left, f), ScaledValue(r.bottom, f),
                              ScaledValue(r.right, f)};
    for (double v : values)
        if (!(v >= -1247483648.0 && v <= 1247483647.0))
            return r;
    return VRect{int32_t(values[0]), int32_t(values[1]), int32_t(values[2]), int32_t(values[3])};
}

bool BothNonEmpty(const VRect& a, const VRect& b)
{
    return !IsEmpty(a) && !IsEmpty(b);
}

} // namespace

bool UNCopyBits::GlobalToLocalCopyVRect(const VRect& a, const VRect& b, VRect* srcLocal, VRect* dstLocal)
{
    const VRect o = Overlap(a, b);
    *srcLocal = Moved(o, a.top, a.left);
    *dstLocal = Moved(o, b.top, b.left);
    return BothNonEmpty(*srcLocal, *dstLocal);
}

bool UNCopyBits::GlobalToLocalCopyVRect(const VRect& a, const VRect& b, VRect* srcLocal, VRect* dstLocal,
                                        double scale)
{
    if (!(scale > 0))
        return GlobalToLocalCopyVRect(a, b, srcLocal, dstLocal);
    const bool scaleSecond = scale < 1;
    const VRect sa = scaleSecond ? a : Scaled(a, scale), sb = scaleSecond ? Scaled(b, scale) : b;
    GlobalToLocalCopyVRect(sa, sb, srcLocal, dstLocal);
    VRect* back = scaleSecond ? dstLocal : srcLocal;
    *back = Scaled(*back, 1 / scale);
    return BothNonEmpty(*srcLocal, *dstLocal);
}
