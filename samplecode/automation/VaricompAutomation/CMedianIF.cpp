#include "CMedianIF.h"

#include "SepFilterParts.h"
#include "UCopyBits.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace {

// The k-th smallest sample of every window of one row of windows, k being
// (side x side - 1) / 2, the rank the selection answers. A running histogram
// of the window's 256 values moves one column a step: the leaving column's
// samples are taken out, the entering column's put in, and the answer moves
// from the previous one by the counts it passes. `below` counts the window's
// samples under the answer, so that below <= k < below + counts[answer].
// A fixed side (`Side` > 0) lets the column loops unroll; 0 reads `side`.
template <bool UnitStep, int Side>
void histogramMedians(const uint8_t* origin, int64_t rowBytes, int64_t colBytes, int64_t anySide,
                      int64_t rows, int64_t cols, uint8_t* firstOut, int64_t outRowBytes, int64_t outColBytes)
{
    const int64_t step = UnitStep ? 1 : colBytes;
    const int64_t side = Side > 0 ? Side : anySide;
    const int32_t rank = int32_t((side * side - 1) / 2);
    int32_t counts[256];
    for (int64_t y = 0; y < rows; ++y) {
        const uint8_t* top = origin + y * rowBytes;
        std::fill(std::begin(counts), std::end(counts), 0);
        for (int64_t i = 0; i < side; ++i) {
            const uint8_t* p = top + i * rowBytes;
            for (int64_t j = 0; j < side; ++j)
                ++counts[p[j * step]];
        }
        int answer = 0;
        int32_t below = 0;
        while (below + counts[answer] <= rank)
            below += counts[answer++];
        uint8_t* out = firstOut + y * outRowBytes;
        *out = uint8_t(answer);
        for (int64_t x = 1; x < cols; ++x) {
            const uint8_t* leaving = top + (x - 1) * step;
            const uint8_t* entering = leaving + side * step;
            for (int64_t i = 0; i < side; ++i, leaving += rowBytes, entering += rowBytes) {
                const int a = *leaving, b = *entering;
                --counts[a];
                below -= a < answer;
                ++counts[b];
                below += b < answer;
            }
            while (below > rank)
                below -= counts[--answer];
            while (below + counts[answer] <= rank)
                below += counts[answer++];
            out[x * outColBytes] = uint8_t(answer);
        }
    }
}

uint8_t median3(uint8_t a, uint8_t b, uint8_t c)
{
    return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

// The median of every 3 x 3 window of a row of windows, from its columns
// sorted: the middle of the largest column minimum, the median of the
// column middles and the smallest column maximum. Each column is sorted
// once for the three windows holding it; runs of pixels go through one
// chunk at a time, in loops the compiler turns into vector operations.
void networkMedians3(const uint8_t* origin, int64_t rowBytes, int64_t rows, int64_t cols, uint8_t* firstOut,
                     int64_t outRowBytes, int64_t outColBytes)
{
    constexpr int64_t kChunk = 256;
    uint8_t low[kChunk + 2], middle[kChunk + 2], high[kChunk + 2], medians[kChunk];
    for (int64_t y = 0; y < rows; ++y) {
        const uint8_t* r0 = origin + y * rowBytes;
        const uint8_t* r1 = r0 + rowBytes;
        const uint8_t* r2 = r1 + rowBytes;
        uint8_t* out = firstOut + y * outRowBytes;
        for (int64_t x0 = 0; x0 < cols; x0 += kChunk) {
            const int64_t count = std::min(kChunk, cols - x0);
            for (int64_t j = 0; j < count + 2; ++j) {
                const uint8_t a = r0[x0 + j], b = r1[x0 + j], c = r2[x0 + j];
                const uint8_t lo = std::min(a, b), hi = std::max(a, b);
                low[j] = std::min(lo, c);
                high[j] = std::max(hi, c);
                middle[j] = std::max(lo, std::min(hi, c));
            }
            for (int64_t j = 0; j < count; ++j) {
                const uint8_t lows = std::max(std::max(low[j], low[j + 1]), low[j + 2]);
                const uint8_t highs = std::min(std::min(high[j], high[j + 1]), high[j + 2]);
                medians[j] = median3(lows, median3(middle[j], middle[j + 1], middle[j + 2]), highs);
            }
            uint8_t* to = out + x0 * outColBytes;
            if (outColBytes == 1)
                std::memcpy(to, medians, size_t(count));
            else
                for (int64_t j = 0; j < count; ++j)
                    to[j * outColBytes] = medians[j];
        }
    }
}

// The lowest and highest byte a rectangle of samples of a block touches,
// whatever the signs of its steps.
struct TSpan {
    intptr_t low, high;
    bool Meets(const TSpan& other) const { return low <= other.high && other.low <= high; }
};

TSpan spanOf(const void* base, int64_t firstRow, int64_t lastRow, int64_t rowBytes, int64_t firstCol,
             int64_t lastCol, int64_t colBytes)
{
    const int64_t a = firstRow * rowBytes, b = lastRow * rowBytes, c = firstCol * colBytes,
                  d = lastCol * colBytes;
    const intptr_t at = reinterpret_cast<intptr_t>(base);
    return TSpan{at + intptr_t(std::min(a, b) + std::min(c, d)),
                 at + intptr_t(std::max(a, b) + std::max(c, d))};
}

} // namespace

void CMedianIF::SetFilterData(char* data)
{
    CopyRecord(_record, data);
}

int16_t CMedianIF::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int*, const VRect* dstRect,
                                    const TChannelMap* dstMap, int)
{
    if (srcRect && dstRect) {
        const int32_t r = _record.radius;
        *srcRect = VRect{dstRect->top - r, dstRect->left - r, dstRect->bottom + r, dstRect->right + r};
    }
    if (srcMap && dstMap)
        *srcMap = *dstMap;
    return 0;
}

int CMedianIF::FilterPixelGray(int a, int b)
{
    return qelsep::Clamp(a + b - 255);
}

int CMedianIF::FilterPixelMask(int a, int b, int c, int d, int e)
{
    const int v = qelsep::Clamp(b - e * ((a * d + 255) >> 8));
    return 255 - qelsep::Mul(255 - v, c);
}

uint8_t CMedianIF::quick_select(uint8_t* a, int64_t count)
{
    if (!a || count <= 0)
        return 0;
    int64_t low = 0, high = count - 1;
    const int64_t median = (count - 1) / 2;
    for (;;) {
        if (high <= low)
            return a[median];
        if (high == low + 1) {
            if (a[low] > a[high])
                std::swap(a[low], a[high]);
            return a[median];
        }
        // The median of low, middle and high goes to low, then next to it.
        const int64_t middle = (low + high) / 2;
        if (a[middle] > a[high])
            std::swap(a[middle], a[high]);
        if (a[low] > a[high])
            std::swap(a[low], a[high]);
        if (a[middle] > a[low])
            std::swap(a[middle], a[low]);
        std::swap(a[middle], a[low + 1]);
        int64_t ll = low + 1, hh = high;
        for (;;) {
            do
                ++ll;
            while (a[low] > a[ll]);
            do
                --hh;
            while (a[hh] > a[low]);
            if (hh < ll)
                break;
            std::swap(a[ll], a[hh]);
        }
        std::swap(a[low], a[hh]);
        if (hh <= median)
            low = ll;
        if (hh >= median)
            high = hh - 1;
    }
}

int16_t CMedianIF::qsort(int* values, int left, int right)
{
    if (!values || left >= right)
        return kParamErr;
    const int pivot = values[left + (right - left) / 2];
    int i = left, j = right;
    while (i <= j) {
        while (values[i] < pivot)
            ++i;
        while (values[j] > pivot)
            --j;
        if (i <= j)
            std::swap(values[i++], values[j--]);
    }
    qsort(values, left, j);
    qsort(values, i, right);
    return 0;
}

int16_t CMedianIF::quicksort(int* values, int count)
{
    return qsort(values, 0, count - 1);
}

int16_t CMedianIF::CheckPass(const TImageRect* src, const TImageRect* dst, const VRect* srcRect,
                             const VRect* dstRect, TPass& pass) const
{
    pass = TPass{};
    if (!src || !dst || !srcRect || !dstRect || !src->data || !dst->data)
        return kParamErr;
    const int64_t plane = _record.separation;
    const int64_t radius = _record.radius;
    if (plane < src->loPlane || plane > src->hiPlane || radius == 0)
        return 0;
    if (radius < 0 || radius > kMaxRadius)
        return kParamErr;
    // The windows hold one byte a sample: wider samples would overrun them.
    if (src->Depth() != 8)
        return kParamErr;
    const int64_t rows = int64_t(dstRect->bottom) - dstRect->top;
    const int64_t cols = int64_t(dstRect->right) - dstRect->left;
    if (rows <= 0 || cols <= 0)
        return 0;
    const int64_t side = 2 * radius + 1;
    const int64_t n = side * side;
    // Every window of the pass lies inside the source block.
    const int64_t height = int64_t(src->bounds.bottom) - src->bounds.top;
    const int64_t width = int64_t(src->bounds.right) - src->bounds.left;
    if (srcRect->top < 0 || srcRect->left < 0 || srcRect->top + rows - 1 + side > height ||
        srcRect->left + cols - 1 + side > width)
        return kParamErr;
    const int64_t planes = int64_t(src->hiPlane) - src->loPlane + 1;
    if (planes * n > kMaxScratchBytes)
        return kMemFullErr;
    pass = TPass{plane, side, n, planes, rows, cols, true};
    return 0;
}

bool CMedianIF::SkipsWindowCopies(const TImageRect& src, const TImageRect& dst, const VRect& srcRect,
                                  const VRect& dstRect, const TPass& pass)
{
    // The window copy moves samples slot for slot only when the source's
    // planes lie in natural order; any other block takes the copy's
    // own answer through the selection.
    if (src.loPlane < 0 || src.hiPlane >= qelTypes::kMaxPlanes)
        return false;
    for (int p = src.loPlane; p <= src.hiPlane; ++p)
        if (src.planeMap[p] != p)
            return false;
    // A destination inside the samples read would feed written medians to
    // later windows: only the pixel-by-pixel order gives those bytes.
    const int64_t planeOffset = (pass.plane - src.loPlane) * src.planeBytes;
    const TSpan read = spanOf(static_cast<const uint8_t*>(src.data) + planeOffset, srcRect.top,
                              srcRect.top + pass.rows - 1 + pass.side - 1, src.rowBytes, srcRect.left,
                              srcRect.left + pass.cols - 1 + pass.side - 1, src.colBytes);
    const TSpan written = spanOf(dst.data, dstRect.top, dstRect.top + pass.rows - 1, dst.rowBytes,
                                 dstRect.left, dstRect.left + pass.cols - 1, dst.colBytes);
    return !read.Meets(written);
}

int16_t CMedianIF::FilterByte(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    TPass pass;
    if (const int16_t result = CheckPass(src, dst, srcRect, dstRect, pass); result || !pass.run)
        return result;
    if (!SkipsWindowCopies(*src, *dst, *srcRect, *dstRect, pass))
        return SelectionPass(*src, *dst, *srcRect, *dstRect, pass);
    const uint8_t* origin = static_cast<const uint8_t*>(src->data) + srcRect->top * src->rowBytes +
                            srcRect->left * src->colBytes + (pass.plane - src->loPlane) * src->planeBytes;
    uint8_t* out =
        static_cast<uint8_t*>(dst->data) + dstRect->top * dst->rowBytes + dstRect->left * dst->colBytes;
    // The window copies these kernels stand for would all succeed: 0.
    if (src->colBytes == 1 && pass.side == 3) {
        networkMedians3(origin, src->rowBytes, pass.rows, pass.cols, out, dst->rowBytes, dst->colBytes);
        return 0;
    }
    auto kernel = &histogramMedians<false, 0>;
    if (src->colBytes == 1)
        kernel = pass.side == 5   ? &histogramMedians<true, 5>
                 : pass.side == 7 ? &histogramMedians<true, 7>
                                  : &histogramMedians<true, 0>;
    kernel(origin, src->rowBytes, src->colBytes, pass.side, pass.rows, pass.cols, out, dst->rowBytes,
           dst->colBytes);
    return 0;
}

int16_t CMedianIF::FilterByteBySelection(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    TPass pass;
    if (const int16_t result = CheckPass(src, dst, srcRect, dstRect, pass); result || !pass.run)
        return result;
    return SelectionPass(*src, *dst, *srcRect, *dstRect, pass);
}

int16_t CMedianIF::SelectionPass(const TImageRect& src, const TImageRect& dst, const VRect& srcRect,
                                 const VRect& dstRect, const TPass& pass)
{
    const int64_t side = pass.side, n = pass.n;
    std::vector<uint8_t> window, values;
    try {
        window.resize(size_t(pass.planes * n));
        values.resize(size_t(n));
    } catch (const std::bad_alloc&) {
        return kMemFullErr;
    }
    // The window as a planar block of its own: one byte a pixel, planes n
    // bytes apart.
    TImageRect block = src;
    block.bounds = VRect{0, 0, int32_t(side), int32_t(side)};
    block.colBytes = 1;
    block.rowBytes = side;
    block.planeBytes = n;
    std::memcpy(block.planeMap, qelTypes::kNormalPlaneMap.data(), sizeof block.planeMap);
    block.data = window.data();
    block.masks = nullptr;
    const VRect whole{0, 0, int32_t(side), int32_t(side)};
    const uint8_t* samples = window.data() + (pass.plane - src.loPlane) * n;

    int16_t result = 0;
    for (int64_t y = 0; y < pass.rows; ++y) {
        uint8_t* out =
            static_cast<uint8_t*>(dst.data) + (dstRect.top + y) * dst.rowBytes + dstRect.left * dst.colBytes;
        for (int64_t x = 0; x < pass.cols; ++x, out += dst.colBytes) {
            const int32_t top = int32_t(srcRect.top + y), left = int32_t(srcRect.left + x);
            const VRect from{top, left, int32_t(top + side), int32_t(left + side)};
            result = UCopyBits::Fill(src, block, from, whole);
            std::memcpy(values.data(), samples, size_t(n));
            *out = quick_select(values.data(), n);
        }
    }
    return result;
}
