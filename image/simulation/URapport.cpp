#include "URapport.h"

#include <algorithm>
#include <cmath>

namespace {

using qelTypes::DRect;
using qelTypes::TRapportInfo;

// A rectangle in the split's 64-bit arithmetic. No default values: the
// split runs once a sampled pixel and assigns every piece it hands out, and
// clearing eight boxes a call cost more than the split itself.
struct TBox {
    int64_t top, left, bottom, right;
};

int64_t FloorDiv(int64_t a, int64_t m)
{
    return URapport::FloorDiv(a, m);
}

int64_t PMod(int64_t a, int64_t m)
{
    return URapport::PMod(a, m);
}

// The split in one unit (pixels, or thousandths): tile W x H ending at
// (tileBottom, tileRight), shift S between bands.
struct TSplit {
    int64_t W, H, S, tileBottom, tileRight;
    bool across;

    // Returns the mask; src and dst receive the pieces it names. Inlined
    // into its callers with the two walks below, so that the query stays in
    // registers: built from four separate values and handed over in memory,
    // it was read back with wide loads that waited on the narrow stores,
    // once a sampled pixel.
    [[gnu::always_inline]] int32_t Run(TBox q, TBox src[4], TBox dst[4]) const
    {
        if (W <= 0 || H <= 0)
            return 0;
        // Cut to one tile in each direction.
        q.right = std::min(q.right, q.left + W);
        q.bottom = std::min(q.bottom, q.top + H);
        return across ? _across(q, src, dst) : _down(q, src, dst);
    }

private:
    // Piece 0 from its source corner (top, left): cut to the query, landing
    // at the query's corner. True when it covers the whole query.
    [[gnu::always_inline]] bool _first(const TBox& q, int64_t top, int64_t left, TBox src[4], TBox dst[4],
                                       int64_t* h0, int64_t* w0) const
    {
        const int64_t qH = q.bottom - q.top, qW = q.right - q.left;
        TBox& s0 = src[0];
        s0 = TBox{top, left, tileBottom, tileRight};
        if (qW < s0.right - s0.left)
            s0.right = s0.left + qW;
        *h0 = s0.bottom - s0.top;
        if (qH < *h0) {
            s0.bottom = s0.top + qH;
            *h0 = qH;
        }
        *w0 = s0.right - s0.left;
        dst[0] = TBox{q.top, q.left, q.top + *h0, q.left + *w0};
        return *w0 == qW && *h0 == qH;
    }

    [[gnu::always_inline]] int32_t _across(const TBox& q, TBox src[4], TBox dst[4]) const
    {
        const int64_t qH = q.bottom - q.top, qW = q.right - q.left;
        const int64_t k = FloorDiv(q.top, H);
        int64_t h0 = 0, w0 = 0;
        if (_first(q, PMod(q.top, H), PMod(q.left - S * k, W), src, dst, &h0, &w0))
            return 1;

        const TBox& s0 = src[0];
        TBox& s1 = src[1];
        s1.left = PMod(q.left + w0 - S * k, W);
        s1.top = PMod(q.top, H);
        s1.right = tileRight;
        s1.bottom = s0.bottom;
        if (qW < w0 + (s1.right - s1.left))
            s1.right = s1.left + (qW - w0);
        dst[1] = TBox{q.top, q.left + w0, q.top + (s1.bottom - s1.top), q.left + w0 + (s1.right - s1.left)};
        if (h0 == qH && w0 + (s1.right - s1.left) == qW)
            return 3;

        TBox& s2 = src[2];
        const int64_t y2 = q.top + h0;
        const int64_t k2 = FloorDiv(y2, H);
        s2.top = PMod(y2, H);
        s2.left = PMod(q.left - S * k2, W);
        s2.right = tileRight;
        s2.bottom = qH < h0 + tileBottom - s2.top ? s2.top + qH - h0 : tileBottom;
        if (qW < s2.right - s2.left)
            s2.right = s2.left + qW;
        if (qH < s2.bottom - s2.top)
            s2.bottom = s2.top + qH;
        dst[2] = TBox{y2, q.left, y2 + (s2.bottom - s2.top), q.left + (s2.right - s2.left)};
        if (s2.right - s2.left == qW)
            return 7;

        TBox& s3 = src[3];
        s3 = TBox{0, 0, PMod(q.bottom, H), PMod(q.right - S * FloorDiv(q.bottom, H), W)};
        dst[3] = TBox{q.bottom - s3.bottom, q.right - s3.right, q.bottom, q.right};
        return 15;
    }

    [[gnu::always_inline]] int32_t _down(const TBox& q, TBox src[4], TBox dst[4]) const
    {
        const int64_t qH = q.bottom - q.top, qW = q.right - q.left;
        const int64_t k = FloorDiv(q.left, W);
        int64_t h0 = 0, w0 = 0;
        if (_first(q, PMod(q.top - S * k, H), PMod(q.left, W), src, dst, &h0, &w0))
            return 1;
        const TBox& s0 = src[0];

        TBox& s1 = src[1];
        const int64_t y1 = q.top + h0;
        s1.left = PMod(q.left, W);
        s1.top = PMod(y1 - S * k, H);
        s1.right = s0.right;
        s1.bottom = qH < h0 + tileBottom - s1.top ? qH + s1.top - h0 : tileBottom;
        dst[1] = TBox{y1, q.left, y1 + (s1.bottom - s1.top), q.left + (s1.right - s1.left)};
        if (w0 == qW && h0 + (s1.bottom - s1.top) == qH)
            return 3;

        TBox& s2 = src[2];
        const int64_t x2 = q.left + w0;
        s2.left = PMod(x2, W);
        s2.top = PMod(q.top - S * FloorDiv(x2, W), H);
        s2.right = tileRight;
        if (qW < w0 + tileRight - s2.left)
            s2.right = s2.left + qW - w0;
        if (s2.right - s2.left > qW)
            s2.right = s2.left + qW;
        s2.bottom = tileBottom;
        if (s2.bottom - s2.top > qH)
            s2.bottom = s2.top + qH;
        dst[2] = TBox{q.top, x2, q.top + (s2.bottom - s2.top), x2 + (s2.right - s2.left)};
        if (s2.bottom - s2.top == qH)
            return 7;

        TBox& s3 = src[3];
        s3 = TBox{0, 0, PMod(q.bottom - S * FloorDiv(q.right, W), H), PMod(q.right, W)};
        dst[3] = TBox{q.bottom - s3.bottom, q.right - s3.right, q.bottom, q.right};
        return 15;
    }
};

TSplit SplitOf(const TRapportInfo& info, int64_t unit)
{
    const int64_t W = int64_t(info.rapportRect[3]) - info.rapportRect[1];
    const int64_t H = int64_t(info.rapportRect[2]) - info.rapportRect[0];
    const bool across = info.horizontal != 0;
    return TSplit{W * unit,
                  H * unit,
                  URapport::BandShift(info, across ? W : H, unit),
                  int64_t(info.rapportRect[2]) * unit,
                  int64_t(info.rapportRect[3]) * unit,
                  across};
}

Rect ToRect(const TBox& b)
{
    return Rect{static_cast<int16_t>(b.top), static_cast<int16_t>(b.left), static_cast<int16_t>(b.bottom),
                static_cast<int16_t>(b.right)};
}

DRect ToDRect(const TBox& b)
{
    return DRect{b.top / 1000.0, b.left / 1000.0, b.bottom / 1000.0, b.right / 1000.0};
}

template <typename R, typename Convert>
void Store(int32_t mask, const TBox* src, const TBox* dst, R* srcOut, R* dstOut, Convert convert)
{
    for (int i = 0; i < 4; ++i) {
        if (!(mask & (1 << i)))
            break;
        srcOut[i] = convert(src[i]);
        if (dstOut)
            dstOut[i] = convert(dst[i]);
    }
}

} // namespace

void URapport::CalculateSrcAndDst4Rects(const Rect& query, const TRapportInfo& info, Rect src[4], Rect dst[4],
                                        int32_t* pieceMask)
{
    TBox s[4], d[4];
    *pieceMask = SplitOf(info, 1).Run(TBox{query.top, query.left, query.bottom, query.right}, s, d);
    Store(*pieceMask, s, d, src, dst, ToRect);
}

void URapport::CalculateSrc4Rects(const Rect& query, const TRapportInfo& info, Rect src[4],
                                  int32_t* pieceMask)
{
    TBox s[4], d[4];
    *pieceMask = SplitOf(info, 1).Run(TBox{query.top, query.left, query.bottom, query.right}, s, d);
    Store<Rect>(*pieceMask, s, d, src, nullptr, ToRect);
}

void UDRapport::CalculateSrcAndDst4Rects(const DRect& query, const TRapportInfo& info, DRect src[4],
                                         DRect dst[4], int32_t* pieceMask)
{
    TBox s[4], d[4];
    const TBox q{Thousandths(query.top), Thousandths(query.left), Thousandths(query.bottom),
                 Thousandths(query.right)};
    *pieceMask = SplitOf(info, 1000).Run(q, s, d);
    Store(*pieceMask, s, d, src, dst, ToDRect);
}

void UDRapport::CalculateSrc4Rects(const DRect& query, const TRapportInfo& info, DRect src[4],
                                   int32_t* pieceMask)
{
    TBox s[4], d[4];
    const TBox q{Thousandths(query.top), Thousandths(query.left), Thousandths(query.bottom),
                 Thousandths(query.right)};
    *pieceMask = SplitOf(info, 1000).Run(q, s, d);
    Store<DRect>(*pieceMask, s, d, src, nullptr, ToDRect);
}

int64_t UDRapport::Thousandths(double v)
{
    // The bounds are tested on the product itself: truncating toward zero
    // keeps a value above -2^31 above it and one below 2^31 - 1 below it,
    // so the answers are those of the truncated value, and the conversion
    // inside the range truncates. No separate truncation (a long sequence
    // on this target) for each of the four coordinates of a sampled pixel.
    const double t = v * 1000.0;
    if (!(t > -2147483648.0))
        return INT32_MIN;
    return t >= 2147483647.0 ? INT32_MAX : static_cast<int64_t>(t);
}

int64_t URapport::FloorDiv(int64_t a, int64_t m)
{
    // Most queries lie in the first band: no division for them (this runs
    // several times an output pixel of the simulation).
    if (a >= 0 && a < m)
        return 0;
    const int64_t q = a / m;
    return (a % m != 0 && (a < 0) != (m < 0)) ? q - 1 : q;
}

int64_t URapport::PMod(int64_t a, int64_t m)
{
    if (a >= 0 && a < m)
        return a;
    const int64_t r = a % m;
    return r < 0 ? r + m : r;
}

int64_t URapport::BandShift(const TRapportInfo& info, int64_t size, int64_t unit)
{
    if (size <= 0 || info.dropNumerator == 0)
        return 0;
    if (info.dropDenominator != 0)
        return size * unit * info.dropNumerator / info.dropDenominator;
    return (int64_t(info.dropNumerator) * unit) % (size * unit);
}
