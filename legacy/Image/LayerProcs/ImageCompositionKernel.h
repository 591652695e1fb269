#pragma once

// The pixel walk every image composition shares. The destination's plane
// count n decides how many channels are composed; each of the three blocks
// is stepped by its own row, column and plane bytes, so interleaved and
// planar blocks both give the right pixels. A source's transparency view
// (one sample a pixel, shared by its channels) weighs that source; without a
// view it counts as opaque. The view case is chosen once a call.
//
// Answers -50 for a missing block or rectangle, samples other than 8 bits, a
// source with fewer planes than the destination, or source rectangles
// smaller than the destination's.

#include "qelTypes.h"

#include <cstdint>

namespace imagecomposition {

using qelTypes::TImageRect;
using qelTypes::VRect;

// The value v with its ink (255 - v) weighted by m.
inline uint8_t Scale(unsigned v, unsigned m)
{
    return uint8_t(255 - (((255 - v) * m + 255) >> 8));
}

struct TView {
    const uint8_t* data;
    int64_t rowBytes;
    int64_t colBytes;
};

// The second of the view's five words is its plane, then its row and
// column bytes.
inline bool ViewOf(const TImageRect* r, TView& view)
{
    if (!r->masks)
        return false;
    const auto* words = static_cast<const int64_t*>(r->masks);
    view.data = reinterpret_cast<const uint8_t*>(words[1]);
    view.rowBytes = words[2];
    view.colBytes = words[3] > 0 ? words[3] : 1;
    return view.data != nullptr;
}

// Op: template <bool A, bool B> uint8_t Sample(s1, s2, current, a, b, k).
template <bool A, bool B, class Op>
void Walk(const Op& op, const TImageRect* s1, const TImageRect* s2, TImageRect* d, const VRect& r1, const VRect& r2,
          const VRect& rd, const TView& v1, const TView& v2, int n)
{
    const int32_t rows = rd.bottom - rd.top, cols = rd.right - rd.left;
    const auto* base1 = static_cast<const uint8_t*>(s1->data);
    const auto* base2 = static_cast<const uint8_t*>(s2->data);
    auto* based = static_cast<uint8_t*>(d->data);
    for (int32_t y = 0; y < rows; ++y) {
        const uint8_t* p1 = base1 + (r1.top + y) * s1->rowBytes + r1.left * s1->colBytes;
        const uint8_t* p2 = base2 + (r2.top + y) * s2->rowBytes + r2.left * s2->colBytes;
        uint8_t* pd = based + (rd.top + y) * d->rowBytes + rd.left * d->colBytes;
        const uint8_t* a = A ? v1.data + (r1.top + y) * v1.rowBytes + r1.left * v1.colBytes : nullptr;
        const uint8_t* b = B ? v2.data + (r2.top + y) * v2.rowBytes + r2.left * v2.colBytes : nullptr;
        for (int32_t x = 0; x < cols; ++x) {
            const unsigned av = A ? a[x * v1.colBytes] : 255, bv = B ? b[x * v2.colBytes] : 255;
            for (int k = 0; k < n; ++k) {
                uint8_t& out = pd[k * d->planeBytes];
                out = op.template Sample<A, B>(p1[k * s1->planeBytes], p2[k * s2->planeBytes], out, av, bv, k);
            }
            p1 += s1->colBytes;
            p2 += s2->colBytes;
            pd += d->colBytes;
        }
    }
}

template <class Op>
int16_t Compose(const Op& op, TImageRect* s1, TImageRect* s2, TImageRect* d, const VRect* r1, const VRect* r2,
                const VRect* rd, bool useViews = true)
{
    if (!s1 || !s2 || !d || !r1 || !r2 || !rd || !s1->data || !s2->data || !d->data)
        return -50;
    if (s1->Depth() != 8 || s2->Depth() != 8 || d->Depth() != 8)
        return -50;
    const int n = d->hiPlane - d->loPlane + 1;
    if (n < 1 || s1->hiPlane - s1->loPlane + 1 < n || s2->hiPlane - s2->loPlane + 1 < n)
        return -50;
    const int32_t rows = rd->bottom - rd->top, cols = rd->right - rd->left;
    if (rows <= 0 || cols <= 0)
        return 0;
    if (r1->bottom - r1->top < rows || r1->right - r1->left < cols || r2->bottom - r2->top < rows ||
        r2->right - r2->left < cols)
        return -50;
    TView v1{}, v2{};
    const bool a = useViews && ViewOf(s1, v1), b = useViews && ViewOf(s2, v2);
    if (a && b)
        Walk<true, true>(op, s1, s2, d, *r1, *r2, *rd, v1, v2, n);
    else if (a)
        Walk<true, false>(op, s1, s2, d, *r1, *r2, *rd, v1, v2, n);
    else if (b)
        Walk<false, true>(op, s1, s2, d, *r1, *r2, *rd, v1, v2, n);
    else
        Walk<false, false>(op, s1, s2, d, *r1, *r2, *rd, v1, v2, n);
    return 0;
}

} // namespace imagecomposition
