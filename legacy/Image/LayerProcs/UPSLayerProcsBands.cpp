// The band runner: one hand-over of a tile to a filter, a callback or a
// composition, either on the calling thread or split into row bands that
// run at once on the process's worker threads, all joined before the caller
// goes on. The workers are made once for the process, so a split run starts
// no thread.

#include "UPSLayerProcs.h"

#include "NThreadPool.h"

#include <thread>

int32_t UPSLayerProcs::sAsyncFilterCount = int32_t(unsigned(std::thread::hardware_concurrency()) >> 1);

namespace {

using VRect = qelTypes::VRect;

bool atOrigin(const VRect* r)
{
    return r->top == 0 && r->left == 0;
}

// How many bands: 0 or 1 runs serially. Sources not at the origin give 1;
// a destination not at the origin runs serially whatever the count.
unsigned bandCount(std::initializer_list<const VRect*> sources, const VRect* dst)
{
    int32_t count = UPSLayerProcs::sAsyncFilterCount;
    if (count < 2)
        return 0;
    if (count > int32_t(UPSLayerProcs::kMaxBands))
        count = int32_t(UPSLayerProcs::kMaxBands);
    for (const VRect* s : sources)
        if (s && !atOrigin(s))
            count = 1;
    if (dst && !atOrigin(dst))
        return 0;
    return unsigned(count);
}

// The rectangle's bands, or null bands for a null rectangle.
struct TBands {
    VRect rects[UPSLayerProcs::kMaxBands];
    bool given = false;
    TBands(const VRect* r, unsigned count)
    {
        if (r) {
            given = true;
            UPSLayerProcs::_splitVRect(r, rects, count);
        }
    }
    VRect* at(unsigned i) { return given ? &rects[i] : nullptr; }
};

} // namespace

// Runs every band on the pool and collects the results in band order,
// stopping at the first non-zero one; every band has ended before it
// answers. A band that throws, or a pool that cannot be made, gives -1.
int16_t UPSLayerProcs::_runBands(unsigned count, BandBody body, void* data)
{
    int16_t results[kMaxBands] = {};
    if (count > kMaxBands)
        return -1;
    auto band = [&](unsigned i) {
        try {
            results[i] = body(data, i);
        } catch (...) {
            results[i] = -1;
        }
    };
    try {
        NThreadPool::Shared().Run(count, band);
    } catch (...) {
        return -1;
    }
    for (unsigned i = 0; i < count; ++i)
        if (results[i])
            return results[i];
    return 0;
}

void UPSLayerProcs::_splitVRect(const VRect* rect, VRect* bands, unsigned count)
{
    if (count < 2) {
        bands[0] = *rect;
        return;
    }
    const uint32_t height = uint32_t(rect->bottom - rect->top) / count;
    const uint32_t remainder = uint32_t(rect->bottom - rect->top) % count;
    int32_t top = rect->top;
    for (unsigned i = 0; i < count; ++i) {
        const int32_t bottom = top + int32_t(height + (i + 1 == count ? remainder : 0));
        bands[i] = VRect{top, rect->left, bottom, rect->right};
        top = bottom;
    }
}

int16_t UPSLayerProcs::_callImageFilter(CImageFilter* filter, TImageRect* src, TImageRect* dst, VRect* srcRect,
                                        VRect* dstRect)
{
    return int16_t(filter->Filter(src, dst, srcRect, dstRect));
}

int16_t UPSLayerProcs::_callImageComposition(CImageComposition* composition, TImageRect* src1, TImageRect* src2,
                                             TImageRect* dst, VRect* src1Rect, VRect* src2Rect, VRect* dstRect)
{
    return int16_t(composition->Filter(src1, src2, dst, src1Rect, src2Rect, dstRect));
}

int16_t UPSLayerProcs::_callFilterHandler(FilterHandler handler, TImageRect* src, TImageRect* dst, VRect* srcRect,
                                          VRect* dstRect, void* data)
{
    return int16_t(handler(src, dst, srcRect, dstRect, data));
}

int16_t UPSLayerProcs::_asyncImageFilter(CImageFilter* filter, TImageRect* src, TImageRect* dst, VRect* srcRect,
                                         VRect* dstRect)
{
    try {
        const unsigned count = filter->IsParallelFilter() ? bandCount({srcRect}, dstRect) : 0;
        if (count < 2)
            return _callImageFilter(filter, src, dst, srcRect, dstRect);
        TBands s(srcRect, count), d(dstRect, count);
        return _runBands(count,
                         [&](unsigned i) { return _callImageFilter(filter, src, dst, s.at(i), d.at(i)); });
    } catch (...) {
        return -1;
    }
}

int16_t UPSLayerProcs::_asyncImageComposition(CImageComposition* composition, TImageRect* src1, TImageRect* src2,
                                              TImageRect* dst, VRect* src1Rect, VRect* src2Rect, VRect* dstRect)
{
    try {
        const unsigned count = composition->IsParallelFilter() ? bandCount({src1Rect, src2Rect}, dstRect) : 0;
        if (count < 2)
            return _callImageComposition(composition, src1, src2, dst, src1Rect, src2Rect, dstRect);
        TBands s1(src1Rect, count), s2(src2Rect, count), d(dstRect, count);
        return _runBands(count, [&](unsigned i) {
            return _callImageComposition(composition, src1, src2, dst, s1.at(i), s2.at(i), d.at(i));
        });
    } catch (...) {
        return -1;
    }
}

int16_t UPSLayerProcs::_asyncFilterHandler(FilterHandler handler, TImageRect* src, TImageRect* dst, VRect* srcRect,
                                           VRect* dstRect, void* data, bool parallel)
{
    try {
        const unsigned count = parallel ? bandCount({srcRect}, dstRect) : 0;
        if (count < 2)
            return _callFilterHandler(handler, src, dst, srcRect, dstRect, data);
        TBands s(srcRect, count), d(dstRect, count);
        return _runBands(
            count, [&](unsigned i) { return _callFilterHandler(handler, src, dst, s.at(i), d.at(i), data); });
    } catch (...) {
        return -1;
    }
}
