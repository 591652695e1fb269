#include "CMedianIF.h"

#include "SepFilterParts.h"
#include "UCopyBits.h"

#include <cstring>
#include <new>
#include <utility>
#include <vector>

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

int16_t CMedianIF::FilterByte(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    if (!src || !dst || !srcRect || !dstRect || !src->data || !dst->data)
        return kParamErr;
    const int64_t plane = _record.separation;
    const int64_t radius = _record.radius;
    if (plane < src->loPlane || plane > src->hiPlane || radius == 0)
        return 0;
    if (radius < 0 || radius > kMaxRadius)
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
    std::vector<uint8_t> window, values;
    try {
        window.resize(size_t(planes * n));
        values.resize(size_t(n));
    } catch (const std::bad_alloc&) {
        return kMemFullErr;
    }
    // The window as a planar block of its own: one byte a pixel, planes n
    // bytes apart.
    TImageRect block = *src;
    block.bounds = VRect{0, 0, int32_t(side), int32_t(side)};
    block.colBytes = 1;
    block.rowBytes = side;
    block.planeBytes = n;
    std::memcpy(block.planeMap, qelTypes::kNormalPlaneMap.data(), sizeof block.planeMap);
    block.data = window.data();
    block.masks = nullptr;
    const VRect whole{0, 0, int32_t(side), int32_t(side)};
    const uint8_t* samples = window.data() + (plane - src->loPlane) * n;

    int16_t result = 0;
    for (int64_t y = 0; y < rows; ++y) {
        uint8_t* out = static_cast<uint8_t*>(dst->data) + (dstRect->top + y) * dst->rowBytes +
                       dstRect->left * dst->colBytes;
        for (int64_t x = 0; x < cols; ++x, out += dst->colBytes) {
            const int32_t top = int32_t(srcRect->top + y), left = int32_t(srcRect->left + x);
            const VRect from{top, left, int32_t(top + side), int32_t(left + side)};
            result = UCopyBits::Fill(*src, block, from, whole);
            std::memcpy(values.data(), samples, size_t(n));
            *out = quick_select(values.data(), n);
        }
    }
    return result;
}
