// The band runner: one hand-over of a tile to a filter, a callback or a
// composition, either on the calling thread or split into row bands that
// run at once on the process's worker threads, all joined before the caller
// goes on. The workers are made once for the process, so a split run starts
// no thread.

#include "UPSLayerProcs.h"

#include "NThreadPool.h"

#include <algorithm>
#include <iterator>
#include <thread>

// The runtime may report 0 threads when it cannot tell; the half is then 0 and everything runs
// serially. 3 threads give 1, also serial, while 16 give 8.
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
    // Read again for each hand-over, so a changed setting takes effect from the next tile on.
    int32_t count = UPSLayerProcs::sAsyncFilterCount;
    if (count < 2)
        return 0;
    if (count > int32_t(UPSLayerProcs::kMaxBands))
        count = int32_t(UPSLayerProcs::kMaxBands);
    // A null source is passed over. One source off the origin is enough to bring the count to 1,
    // which callers treat as serial because they split only from 2 upwards.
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
    // Each band writes only its own element, so the bands need no lock between them.
    int16_t results[kMaxBands] = {};
    // Checked before any band starts, since a larger index would write past the results array.
    if (count > kMaxBands)
        return -1;
    auto band = [&](unsigned i) {
        // Caught inside the band, so that a throw becomes that band's result and the other bands
        // keep theirs.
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
    // Band order, not finishing order, decides: results 0, -50, -1 answer -50 even if the third
    // band ended first.
    for (unsigned i = 0; i < count; ++i)
        if (results[i])
            return results[i];
    return 0;
}

// The bands lie edge to edge and keep the full width. Rows 0 to 10 in 4 bands give height 2 and
// remainder 2: 0-2, 2-4, 4-6 and 6-10. With fewer rows than bands the height is 0: 3 rows in 8
// bands leave seven empty bands and put all 3 rows in the last. The bottom must not be above the
// top, because the height is computed unsigned.
void UPSLayerProcs::_splitVRect(const VRect* rect, VRect* bands, unsigned count)
{
    // Also keeps a count of 0 away from the division below.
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

unsigned UPSLayerProcs::_bandCountAtOrigin()
{
    // With no rectangles given, both origin tests drop out and only the setting and its clamp
    // count: 12 gives 8, 1 gives 0.
    return bandCount({}, nullptr);
}

// A band of the job: its result, -1 when it throws.
void UPSLayerProcs::TBandJob::runBand(unsigned index)
{
    // In a group, one worker call goes on to the same band of further jobs; an exception leaving
    // here would skip them.
    try {
        _results[index] = _body(*this, index);
    } catch (...) {
        _results[index] = -1;
    }
}

void UPSLayerProcs::TBandJob::band(void* data, unsigned index)
{
    static_cast<TBandJob*>(data)->runBand(index);
}

void UPSLayerProcs::TBandGroup::add(TBandJob* job)
{
    // The throw passes through the job's start to the catch of its Start method, so that job
    // answers -1 while those already joined stay in the batch.
    if (_count >= kMaxGroup)
        throw int16_t(-108);
    _jobs[_count++] = job;
    // The run with the most bands sets the number of worker calls; runs with fewer sit out the
    // higher indexes.
    _bands = std::max(_bands, job->_count);
}

void UPSLayerProcs::TBandGroup::band(void* data, unsigned index)
{
    auto& group = *static_cast<TBandGroup*>(data);
    // With three tiles of 8 bands each, call 2 runs band 2 of the first tile, then of the second,
    // then of the third. The list must not change while the batch runs, as the workers read it
    // here.
    for (int32_t j = 0; j < group._count; ++j)
        if (index < group._jobs[j]->_count)
            group._jobs[j]->runBand(index);
}

void UPSLayerProcs::TBandGroup::Start()
{
    // No split run joined, for instance because every tile ran serially; those jobs already hold
    // their results.
    if (_bands == 0)
        return;
    try {
        NThreadPool::Shared().Start(_job, _bands, &band, this);
    } catch (...) {
        // No band will run, so the failure is written where each job's Finish looks for it.
        for (int32_t j = 0; j < _count; ++j)
            std::fill(std::begin(_jobs[j]->_results), std::end(_jobs[j]->_results), int16_t(-1));
    }
}

void UPSLayerProcs::TBandGroup::Join()
{
    // Every job of the group calls this from its Finish: the first call waits and later ones find
    // the batch ended. It does not wait for a batch not yet started, so the group's Start must
    // come before any Finish; otherwise the job reads its cleared results.
    if (_job.Running())
        NThreadPool::Shared().Wait(_job);
}

void UPSLayerProcs::TBandJob::start(unsigned count, Body body, std::initializer_list<VRect*> rects)
{
    _started = true;
    _serial = 0;
    _body = body;
    unsigned k = 0;
    for (VRect* r : rects) {
        // Remembers a null rectangle, so that each band is handed null too. The position in the
        // list is the index the band bodies use.
        _given[k] = r != nullptr;
        if (r)
            _splitVRect(r, _rects[k], count);
        ++k;
    }
    // A job is used again for later tiles, so an old error must not survive into this run.
    std::fill(std::begin(_results), std::end(_results), int16_t(0));
    // Set before the hand-over, as add reads it and the workers may begin at once.
    _count = count;
    if (_group)
        _group->add(this);
    else
        NThreadPool::Shared().Start(_job, count, &band, this);
}

int16_t UPSLayerProcs::TBandJob::Finish()
{
    if (!_started)
        return 0;
    // Cleared first, so a result is answered once; a second Finish, such as the destructor's,
    // answers 0 without waiting.
    _started = false;
    // A count of 0 marks a run that ended on the calling thread, with nothing to join.
    if (_count == 0)
        return _serial;
    if (_group)
        _group->Join();
    else
        NThreadPool::Shared().Wait(_job);
    for (unsigned i = 0; i < _count; ++i)
        if (_results[i])
            return _results[i];
    return 0;
}

// Every start answers -1 for a failure before the bands run (a throwing
// IsParallelFilter, serial call or pool).
void UPSLayerProcs::TBandJob::StartFilter(CImageFilter* filter, TImageRect* src, TImageRect* dst, VRect* srcRect,
                                          VRect* dstRect)
{
    // Bands of an earlier run may still be reading the fields set below. That run's result is
    // dropped here, so a caller who wants it calls Finish first.
    Finish();
    try {
        _filter = filter;
        _images[0] = src;
        _images[1] = dst;
        const unsigned count = filter->IsParallelFilter() ? bandCount({srcRect}, dstRect) : 0;
        if (count < 2) {
            ranSerially(_callImageFilter(filter, src, dst, srcRect, dstRect));
            return;
        }
        start(
            count,
            [](TBandJob& j, unsigned i) {
                // All bands share the filter and the image descriptors, but each gets its own
                // rectangles, held in the job. A serial run passes the caller's rectangles
                // themselves.
                return _callImageFilter(j._filter, j._images[0], j._images[1], j.rect(0, i), j.rect(1, i));
            },
            {srcRect, dstRect});
    } catch (...) {
        // Must come before ranSerially, which sets the count to 0 and would leave nothing to join
        // by.
        Finish();
        ranSerially(-1);
    }
}

void UPSLayerProcs::TBandJob::StartHandler(FilterHandler handler, TImageRect* src, TImageRect* dst, VRect* srcRect,
                                           VRect* dstRect, void* data, bool parallel)
{
    Finish();
    try {
        _handler = handler;
        _data = data;
        _images[0] = src;
        _images[1] = dst;
        // The caller's flag takes the place of IsParallelFilter. Split bands call the handler at
        // the same time with the same data pointer, so the flag demands a handler that allows it.
        const unsigned count = parallel ? bandCount({srcRect}, dstRect) : 0;
        if (count < 2) {
            ranSerially(_callFilterHandler(handler, src, dst, srcRect, dstRect, data));
            return;
        }
        start(
            count,
            [](TBandJob& j, unsigned i) {
                return _callFilterHandler(j._handler, j._images[0], j._images[1], j.rect(0, i), j.rect(1, i),
                                          j._data);
            },
            {srcRect, dstRect});
    } catch (...) {
        Finish();
        ranSerially(-1);
    }
}

void UPSLayerProcs::TBandJob::StartComposition(CImageComposition* composition, TImageRect* src1, TImageRect* src2,
                                               TImageRect* dst, VRect* src1Rect, VRect* src2Rect, VRect* dstRect)
{
    Finish();
    try {
        _composition = composition;
        _images[0] = src1;
        _images[1] = src2;
        _images[2] = dst;
        // Both sources and the destination must be at the origin for a split; one moved rectangle
        // makes the whole composition serial.
        const unsigned count = composition->IsParallelFilter() ? bandCount({src1Rect, src2Rect}, dstRect) : 0;
        if (count < 2) {
            ranSerially(_callImageComposition(composition, src1, src2, dst, src1Rect, src2Rect, dstRect));
            return;
        }
        start(
            count,
            [](TBandJob& j, unsigned i) {
                // Indexes 0, 1 and 2 follow the order of the list given to start: first source,
                // second source, destination.
                return _callImageComposition(j._composition, j._images[0], j._images[1], j._images[2], j.rect(0, i),
                                             j.rect(1, i), j.rect(2, i));
            },
            {src1Rect, src2Rect, dstRect});
    } catch (...) {
        Finish();
        ranSerially(-1);
    }
}

int16_t UPSLayerProcs::_asyncImageFilter(CImageFilter* filter, TImageRect* src, TImageRect* dst, VRect* srcRect,
                                         VRect* dstRect)
{
    // The job belongs to no group, so its bands start at once, and Finish holds the caller until
    // they have ended.
    TBandJob job;
    job.StartFilter(filter, src, dst, srcRect, dstRect);
    return job.Finish();
}

int16_t UPSLayerProcs::_asyncImageComposition(CImageComposition* composition, TImageRect* src1, TImageRect* src2,
                                              TImageRect* dst, VRect* src1Rect, VRect* src2Rect, VRect* dstRect)
{
    TBandJob job;
    job.StartComposition(composition, src1, src2, dst, src1Rect, src2Rect, dstRect);
    return job.Finish();
}

int16_t UPSLayerProcs::_asyncFilterHandler(FilterHandler handler, TImageRect* src, TImageRect* dst, VRect* srcRect,
                                           VRect* dstRect, void* data, bool parallel)
{
    TBandJob job;
    job.StartHandler(handler, src, dst, srcRect, dstRect, data, parallel);
    return job.Finish();
}
