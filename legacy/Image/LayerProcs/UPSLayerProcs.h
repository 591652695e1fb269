#pragma once

// UPSLayerProcs: the pixel procedures of the layer pipeline. They move the
// selected channels of layer ports between the host and memory one host
// tile at a time, run an image filter, a filter callback or an image
// composition on each tile (split into parallel row bands when allowed) and
// write the results back.
//
// Everything runs on the calling (host) thread except the band work of a
// tile, which the band runner joins before the tile is written; the band
// work never calls the host, whose suites are used from its own thread
// only. When the tiles go to bands, the calling thread reads the next tiles
// and writes the finished ones while the bands work, each tile in buffers
// of its own, with the bytes of a walk tile after tile. Rectangles
// are in document coordinates; (h, v) is the place, at the other port, of
// the area's top-left corner. Results are host-style 16-bit codes: 0, a
// host or filter code passed on, the memory controller's code when a buffer
// cannot be made, -108 for any other failure, -1 when a band throws, -50 for
// a request that would reach outside a buffer.
//
// Tile buffers come from the registered CPSLayerProcs pool, or, without one,
// from the slots below (and, for the further tiles in flight, from slots of
// the procedure's own), which hold buffers only during one procedure.

#include "CImageComposition.h"
#include "CImageFilter.h"
#include "CMemoryController.h"
#include "CPILayerPort.h"
#include "CTileBufferPlus.h"
#include "qelRapport.h"
#include "qelTypes.h"

#include "NThreadPool.h"

#include "qelsdk/PIChannelPorts.h"

#include <cstdint>
#include <type_traits>

class NOffscreen;

class UPSLayerProcs {
public:
    using VRect = qelTypes::VRect;
    using TImageRect = qelTypes::TImageRect;
    using TChannelMap = qelTypes::TChannelMap;
    using TVRapportInfo = qelTypes::TVRapportInfo;
    // A filter callback: a filter's Filter with the caller's data last.
    using FilterHandler = int (*)(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect, void* data);

    UPSLayerProcs() = delete;

    // Band runner ---------------------------------------------------------
    // The configured band count: half the hardware threads, set once at
    // load; the runners clamp it to 8 and run serially below 2.
    static int32_t sAsyncFilterCount;
    static constexpr unsigned kMaxBands = 8;

    static int16_t _asyncImageFilter(CImageFilter* filter, TImageRect* src, TImageRect* dst, VRect* srcRect,
                                     VRect* dstRect);
    static int16_t _asyncImageComposition(CImageComposition* composition, TImageRect* src1, TImageRect* src2,
                                          TImageRect* dst, VRect* src1Rect, VRect* src2Rect, VRect* dstRect);
    static int16_t _asyncFilterHandler(FilterHandler handler, TImageRect* src, TImageRect* dst, VRect* srcRect,
                                       VRect* dstRect, void* data, bool parallel);
    static int16_t _callImageFilter(CImageFilter* filter, TImageRect* src, TImageRect* dst, VRect* srcRect,
                                    VRect* dstRect);
    static int16_t _callImageComposition(CImageComposition* composition, TImageRect* src1, TImageRect* src2,
                                         TImageRect* dst, VRect* src1Rect, VRect* src2Rect, VRect* dstRect);
    static int16_t _callFilterHandler(FilterHandler handler, TImageRect* src, TImageRect* dst, VRect* srcRect,
                                      VRect* dstRect, void* data);
    // How many bands a runnable that may run in parallel gets for tile
    // rectangles at the origin: below 2 means it runs serially.
    static unsigned _bandCountAtOrigin();

    // One hand-over of a tile started and joined apart, so that the calling
    // thread moves other tiles while the bands work: Start decides as the
    // runners above and, for a serial run, calls the runnable at once on
    // the calling thread; Finish joins every band and answers what the
    // runner would have answered. The destructor joins a run still going.
    // The descriptors and rectangles handed to Start must stay unchanged
    // until Finish.
    class TBandGroup;
    class TBandJob {
    public:
        TBandJob() = default;
        TBandJob(const TBandJob&) = delete;
        TBandJob& operator=(const TBandJob&) = delete;
        ~TBandJob() { Finish(); }

        void StartFilter(CImageFilter* filter, TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect);
        void StartHandler(FilterHandler handler, TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect,
                          void* data, bool parallel);
        void StartComposition(CImageComposition* composition, TImageRect* src1, TImageRect* src2, TImageRect* dst,
                              VRect* src1Rect, VRect* src2Rect, VRect* dstRect);
        int16_t Finish();
        // Before a Start: its bands wait for the group's Start, to run in
        // the group's one batch of workers' calls.
        void JoinGroup(TBandGroup* group) { _group = group; }

    private:
        friend class TBandGroup;
        using Body = int16_t (*)(TBandJob& job, unsigned band);
        TBandGroup* _group = nullptr;
        void runBand(unsigned index);
        void start(unsigned count, Body body, std::initializer_list<VRect*> rects);
        // The job ran on the calling thread (one band, or a start that
        // failed) and answers `result`.
        void ranSerially(int16_t result)
        {
            _started = true;
            _count = 0;
            _serial = result;
        }
        static void band(void* job, unsigned index);

        CImageFilter* _filter = nullptr;
        CImageComposition* _composition = nullptr;
        FilterHandler _handler = nullptr;
        void* _data = nullptr;
        TImageRect* _images[3] = {};
        // Band i of rectangle k, or null where the rectangle is not given.
        VRect _rects[3][kMaxBands] = {};
        bool _given[3] = {};
        Body _body = nullptr;
        unsigned _count = 0;
        int16_t _results[kMaxBands] = {};
        int16_t _serial = 0;
        bool _started = false;
        NThreadPool::Job _job;
        VRect* rect(unsigned k, unsigned i) { return _given[k] ? &_rects[k][i] : nullptr; }
    };

    // The split runs of up to kMaxGroup tiles started as one batch: worker
    // call i runs band i of every run in the order they joined, so the
    // workers are woken once for all of them. Declare it before its jobs.
    class TBandGroup {
    public:
        static constexpr int32_t kMaxGroup = 32;
        TBandGroup() = default;
        TBandGroup(const TBandGroup&) = delete;
        TBandGroup& operator=(const TBandGroup&) = delete;
        ~TBandGroup() { Join(); }
        // Starts the batch of the runs that joined; when the workers cannot
        // be had, each of them answers -1.
        void Start();
        void Join();
        // Joins, then takes new runs.
        void Reset()
        {
            Join();
            _count = 0;
            _bands = 0;
        }

    private:
        friend class TBandJob;
        void add(TBandJob* job);
        static void band(void* group, unsigned index);
        TBandJob* _jobs[kMaxGroup] = {};
        int32_t _count = 0;
        unsigned _bands = 0;
        NThreadPool::Job _job;
    };

    // `count` bands of equal height (the last takes the remainder); one band
    // when count is below 2.
    static void _splitVRect(const VRect* rect, VRect* bands, unsigned count);
    // Runs body(data, i) for the `count` bands (at most kMaxBands) at once on
    // the process's worker threads and answers the first non-zero result in
    // band order, after every band has ended; -1 for a band that throws or
    // when the workers cannot be made.
    using BandBody = int16_t (*)(void* data, unsigned band);
    static int16_t _runBands(unsigned count, BandBody body, void* data);
    template <class Body> static int16_t _runBands(unsigned count, Body&& body)
    {
        using B = std::remove_reference_t<Body>;
        return _runBands(
            count, [](void* data, unsigned band) { return int16_t((*static_cast<B*>(data))(band)); },
            static_cast<void*>(&body));
    }

    // Tile slots -----------------------------------------------------------
    static CTileBufferPlus* sSrcTile;
    static CTileBufferPlus* sSrcTile2;
    static CTileBufferPlus* sDstTile;
    // Keeps the slot's buffer when it has the depth, interlacing and bounds
    // asked for and at least the channels; otherwise replaces it. Throws the
    // controller's code or -108.
    static void UpdateTileBuffer(CTileBufferPlus*& slot, CMemoryController* controller, const VRect& bounds,
                                 int32_t depth, int32_t channels, bool interlaced);
    static void DisposeTileBuffers();

    // Filter procedures ----------------------------------------------------
    static int16_t PSCalculatePixels(PSChannelPortsSuite1* suite, CMemoryController* controller, CPILayerPort* port,
                                     const TChannelMap& map, const VRect& area, CImageFilter* filter);
    static int16_t PSFilterPixels(PSChannelPortsSuite1* suite, CMemoryController* controller, CPILayerPort* port,
                                  const TChannelMap& map, const VRect& area, bool interlaced, CImageFilter* filter);
    static int16_t PSFilterPixels(PSChannelPortsSuite1* suite, CMemoryController* controller, CPILayerPort* srcPort,
                                  const TChannelMap& srcMap, CPILayerPort* dstPort, const TChannelMap& dstMap,
                                  const VRect& area, int32_t h, int32_t v, bool srcInterlaced, bool dstInterlaced,
                                  CImageFilter* filter);
    static int16_t PSFilterPixels(PSChannelPortsSuite1* suite, CMemoryController* controller, CPILayerPort* port,
                                  const TChannelMap& map, const VRect& area, bool interlaced, FilterHandler handler,
                                  void* data, bool parallel);
    static int16_t PSFilterPixels(PSChannelPortsSuite1* suite, CMemoryController* controller, CPILayerPort* srcPort,
                                  const TChannelMap& srcMap, CPILayerPort* dstPort, const TChannelMap& dstMap,
                                  const VRect& area, int32_t h, int32_t v, bool srcInterlaced, bool dstInterlaced,
                                  FilterHandler handler, void* data, bool parallel);
    // As port to port (planar); view n gets the source plane planes[n]
    // before each tile is filtered (views with a plane outside the source's
    // channels are left alone).
    static int16_t PSFilterPixelsAlpha(PSChannelPortsSuite1* suite, CMemoryController* controller,
                                       CPILayerPort* srcPort, const TChannelMap& srcMap, CPILayerPort* dstPort,
                                       const TChannelMap& dstMap, const VRect& area, int32_t h, int32_t v,
                                       int32_t viewCount, const int16_t* planes, TImageRect* views,
                                       CImageFilter* filter);
    static int16_t PSFilterPixelsBySrc(PSChannelPortsSuite1* suite, CMemoryController* controller,
                                       CPILayerPort* srcPort, const TChannelMap& srcMap, CPILayerPort* dstPort,
                                       const TChannelMap& dstMap, CPILayerPort* gridPort, const VRect& area,
                                       CImageFilter* filter);
    static int16_t PSFilterPixelsByDst(PSChannelPortsSuite1* suite, CMemoryController* controller,
                                       CPILayerPort* srcPort, const TChannelMap& srcMap, CPILayerPort* dstPort,
                                       const TChannelMap& dstMap, CPILayerPort* gridPort, const VRect& area,
                                       CImageFilter* filter, bool interlaced);

    // Copies and compositions ---------------------------------------------
    static int16_t PSCopyPixels(PSChannelPortsSuite1* suite, CMemoryController* controller, CPILayerPort* srcPort,
                                const TChannelMap& srcMap, CPILayerPort* dstPort, const TChannelMap& dstMap,
                                const VRect& area, int32_t h, int32_t v);
    // Reduces only: an enlarging copy answers -50.
    static int16_t PSCopyPixels(PSChannelPortsSuite1* suite, CMemoryController* controller, CPILayerPort* srcPort,
                                const TChannelMap& srcMap, CPILayerPort* dstPort, const TChannelMap& dstMap,
                                const VRect& srcArea, const VRect& dstArea);
    // Flag 0: tile -> repeated image; set: repeated image -> tile (moved by
    // the record's origin offsets).
    static int16_t PSCopyPixels(PSChannelPortsSuite1* suite, CMemoryController* controller, CPILayerPort* srcPort,
                                const TChannelMap& srcMap, CPILayerPort* dstPort, const TChannelMap& dstMap,
                                const VRect& area, const TVRapportInfo* repeat, uint8_t direction);
    static int16_t PSCompositionPixels(PSChannelPortsSuite1* suite, CMemoryController* controller,
                                       CPILayerPort* src1Port, const TChannelMap& src1Map, CPILayerPort* src2Port,
                                       const TChannelMap& src2Map, CPILayerPort* dstPort, const TChannelMap& dstMap,
                                       const VRect& area, int32_t h2, int32_t v2, int32_t hd, int32_t vd,
                                       CImageComposition* composition);
    static int16_t PSCompositionPixels(PSChannelPortsSuite1* suite, CMemoryController* controller,
                                       CPILayerPort* srcPort, const TChannelMap& srcMap, CPILayerPort* dstPort,
                                       const TChannelMap& dstMap, const VRect& area, const TVRapportInfo* repeat,
                                       CImageComposition* composition, uint8_t direction);
    // A drawing buffer (rows stored bottom to top) into a layer.
    static int16_t PSCopyPixelsGW(PSChannelPortsSuite1* suite, CMemoryController* controller, NOffscreen* offscreen,
                                  CPILayerPort* port, const TChannelMap& map, const VRect& area, int32_t h,
                                  int32_t v);

    // Image rectangles ------------------------------------------------------
    // A layer rectangle into the caller's block at (h, v) of its memory; -1
    // when the map selects no channel, -50 when the block cannot hold it.
    static int16_t PSGetImageRect(PSChannelPortsSuite1* suite, CMemoryController* controller, CPILayerPort* port,
                                  const TChannelMap& map, TImageRect* dst, const VRect& area, int32_t h, int32_t v);
    // The caller's block (area in its bounds' coordinates) into the layer at
    // (h, v); -50 when the area lies outside the block.
    static int16_t PSSetImageRect(PSChannelPortsSuite1* suite, CMemoryController* controller, TImageRect* src,
                                  CPILayerPort* port, const TChannelMap& map, const VRect& area, int32_t h,
                                  int32_t v);
};
