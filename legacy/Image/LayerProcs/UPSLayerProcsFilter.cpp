// The filter procedures: a layer's channels read tile by tile, handed to an
// image filter or a filter callback through the band runner, and written
// back (in place, to another port, or computed per source or destination
// tile).

#include "LayerProcsSupport.h"

#include <algorithm>
#include <iterator>
#include <type_traits>


// The three slots stay null until a buffer is first needed and then live on between calls, so a
// later procedure with the same tile layout can go without a new allocation.
CTileBufferPlus* UPSLayerProcs::sSrcTile = nullptr;
CTileBufferPlus* UPSLayerProcs::sSrcTile2 = nullptr;
CTileBufferPlus* UPSLayerProcs::sDstTile = nullptr;

// Makes `slot` hold a buffer fit for the request, keeping the present one where it can. The slot
// is taken by reference, so the caller's static pointer itself is replaced.
void UPSLayerProcs::UpdateTileBuffer(CTileBufferPlus*& slot, CMemoryController* controller, const VRect& bounds,
                                     int32_t depth, int32_t channels, bool interlaced)
{
    if (slot) {
        const VRect b = slot->GetBounds();
        // Bounds, depth and interlacing must match exactly, but spare channels are accepted: a
        // four channel buffer serves a request for three, while a request for five rebuilds it. A
        // kept buffer may thus report more channels than were asked for.
        if (slot->IsInterlaced() == interlaced && slot->GetDepth() == depth && slot->GetChannels() >= channels &&
            b.top == bounds.top && b.left == bounds.left && b.bottom == bounds.bottom && b.right == bounds.right)
            return;
        // The old buffer goes before the new one is made, so both never take memory at once.
        // Clearing the pointer matters because the constructor may throw: the slot is then null
        // instead of pointing at freed memory.
        delete slot;
        slot = nullptr;
    }
    try {
        slot = new CTileBufferPlus(controller, bounds, depth, channels, interlaced);
    } catch (const std::bad_alloc&) {
        // Thrown as an int16_t code, which the procedures' catch blocks pick up through
        // CodeOfCurrentException. Other exceptions of the constructor pass through unchanged.
        throw int16_t(-108);
    }
}

// Frees the kept buffers and resets the slots, so the next UpdateTileBuffer starts afresh. Blocks
// that point into these buffers are invalid afterwards, so it belongs between procedures, not
// inside one.
void UPSLayerProcs::DisposeTileBuffers()
{
    for (CTileBufferPlus** slot : {&sSrcTile, &sSrcTile2, &sDstTile}) {
        // Deleting a null pointer does nothing, so slots not yet filled and a second call need no
        // test.
        delete *slot;
        *slot = nullptr;
    }
}

namespace layerprocs {
namespace {

using FilterHandler = UPSLayerProcs::FilterHandler;

// Based at zero, so ports with equal tile sizes ask for equal bounds wherever their tiles lie,
// which is the match UpdateTileBuffer looks for before it keeps a buffer.
VRect tileBounds(const TChannels& ch)
{
    return VRect{0, 0, ch.size.v, ch.size.h};
}

// Runs on one tile: (source block or null, destination block or null,
// source rectangle or null, destination rectangle or null).
struct TRunner {
    // A set filter takes precedence; the handler, its data and the parallel flag count only when
    // the filter is null. The order of the fields matters, because the procedures fill them by
    // position.
    CImageFilter* filter = nullptr;
    FilterHandler handler = nullptr;
    void* data = nullptr;
    bool parallel = false;

    // Runs one tile and hands back its code, for the plain walks, where the tile is written only
    // after this has returned.
    int16_t operator()(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect) const
    {
        if (filter)
            return UPSLayerProcs::_asyncImageFilter(filter, src, dst, srcRect, dstRect);
        return UPSLayerProcs::_asyncFilterHandler(handler, src, dst, srcRect, dstRect, data, parallel);
    }
    // The same choice as the call operator, but the work goes to a band job and no code comes back
    // here. The blocks and rectangles are passed as pointers, so the caller has to keep them alive
    // until the job is done.
    void Start(UPSLayerProcs::TBandJob& job, TImageRect* src, TImageRect* dst, VRect* srcRect,
               VRect* dstRect) const
    {
        if (filter)
            job.StartFilter(filter, src, dst, srcRect, dstRect);
        else
            job.StartHandler(handler, src, dst, srcRect, dstRect, data, parallel);
    }
    // Whether tiles go to bands: then the walk overlaps them with the host
    // transfers (a serial run stays on the calling thread, tile after tile).
    bool Banded() const
    {
        // With fewer than two bands the filter is not even asked, and the walk stays serial.
        if (UPSLayerProcs::_bandCountAtOrigin() < 2)
            return false;
        // A filter that cannot answer is left to the runner, tile by tile.
        try {
            // A filter answers for itself; for a handler the flag given by the caller decides.
            return filter ? filter->IsParallelFilter() : parallel;
        } catch (...) {
            return false;
        }
    }
    // A failed preparation ends the procedure before any tile is read.
    void Prepare() const
    {
        // Only filters have a preparation step; with a handler this does nothing.
        if (filter)
            Check(filter->Prepare(nullptr));
    }
};

// Each tile is read, changed in its buffer and written back to the same rectangle. The runner gets
// the block as destination and null as source, so a filter used this way has to work on the
// destination alone.
int16_t inPlace(PSChannelPortsSuite1* suite, CMemoryController* controller, CPILayerPort* port,
                const TChannelMap& map, const VRect& area, bool interlaced, const TRunner& run)
{
    TProcScope scope;
    TTileRole tiles(&UPSLayerProcs::sDstTile);
    TLayerTile& tile = tiles.First();
    try {
        const TChannels ch(port, map);
        // Comes before the buffers are acquired, so a filter that refuses costs no allocation.
        run.Prepare();
        if (run.Banded()) {
            const TStepPlan plan = PlanSteps(area, ch.origin, ch.size, TileBytes(ch, ch));
            tiles.Acquire(plan.Buffers(), controller, tileBounds(ch), ch.depth, ch.count, interlaced,
                          ch.transparency);
            // One rectangle per buffer, sized before the walk: the job keeps a pointer to its
            // entry, and a local of the start callback would be gone too early.
            std::vector<VRect> rel(size_t(plan.Buffers()));
            // Each tile is written just where it was read, and the tiles of one grid do not
            // overlap, so no later read depends on an earlier write and the last callback can
            // answer false.
            WalkTilesOverlapped(
                area, ch.origin, ch.size, plan,
                [&](int32_t k, const VRect& t) { return ReadPlanes(suite, ch, ch.count, tiles[k], t); },
                [&](int32_t k, const VRect& t, UPSLayerProcs::TBandJob& job) {
                    // The block's bounds move to the tile's place in the layer, while the
                    // rectangle counts from the block's own corner. For a 256 by 256 tile at top
                    // 256, left 512, the bounds start there and the rectangle is {0, 0, 256, 256}.
                    tiles[k].MoveTo(t.left, t.top);
                    rel[size_t(k)] = Relative(t);
                    run.Start(job, nullptr, &tiles[k].rect, nullptr, &rel[size_t(k)]);
                },
                [&](int32_t k, const VRect& t) { return WritePlanes(suite, ch, ch.count, tiles[k], t); },
                [](const VRect&, const VRect&) { return false; });
            return 0;
        }
        tile.Acquire(controller, tileBounds(ch), ch.depth, ch.count, interlaced, ch.transparency);
        // One buffer serves all tiles in turn, so each must be written back before the next read
        // overwrites it.
        WalkTiles(area, ch.origin, ch.size, [&](const VRect& t) {
            Check(ReadPlanes(suite, ch, ch.count, tile, t));
            tile.MoveTo(t.left, t.top);
            VRect rel = Relative(t);
            Check(run(nullptr, &tile.rect, nullptr, &rel));
            Check(WritePlanes(suite, ch, ch.count, tile, t));
        });
        return 0;
    } catch (...) {
        return CodeOfCurrentException();
    }
}

// Stands for "no views" and does nothing when called. portToPort also tests for this very type
// before it allows bands, so a lambda with an empty body would not do the same: it would force the
// plain walk.
struct TNoViews {
    void operator()(TLayerTile&) const {}
};

// Port to port; `views` (may be null) fills the alpha views after the reads.
template <class Views>
int16_t portToPort(PSChannelPortsSuite1* suite, CMemoryController* controller, CPILayerPort* srcPort,
                   const TChannelMap& srcMap, CPILayerPort* dstPort, const TChannelMap& dstMap, const VRect& area,
                   int32_t h, int32_t v, bool srcInterlaced, bool dstInterlaced, const TRunner& run, Views views)
{
    TProcScope scope;
    // Each role can hold several buffers for the overlapped walk; the plain walk uses just the
    // first of each.
    TTileRole srcs(&UPSLayerProcs::sSrcTile), dsts(&UPSLayerProcs::sDstTile);
    TLayerTile &src = srcs.First(), &dst = dsts.First();
    try {
        const TChannels sch(srcPort, srcMap), dch(dstPort, dstMap);
        run.Prepare();
        // The alpha views point into the one source buffer the filter reads,
        // so they keep the plain walk.
        if (std::is_same_v<Views, TNoViews> && run.Banded()) {
            // A step holds a source and a destination tile. Both are counted in the source's tile
            // size, which is also the size both buffers are acquired with.
            const TStepPlan plan = PlanSteps(area, sch.origin, sch.size, TileBytes(sch, sch) + TileBytes(sch, dch));
            srcs.Acquire(plan.Buffers(), controller, tileBounds(sch), sch.depth, sch.count, srcInterlaced,
                         sch.transparency);
            dsts.Acquire(plan.Buffers(), controller, tileBounds(sch), dch.depth, dch.count, dstInterlaced,
                         dch.transparency);
            std::vector<VRect> srcRel(size_t(plan.Buffers())), dstRel(size_t(plan.Buffers()));
            // Maps a walked tile to its place in the destination: with area.top = 64 and v = 0, a
            // tile starting at row 256 goes to row 192.
            auto place = [&](const VRect& t) { return Offset(t, h - area.left, v - area.top); };
            WalkTilesOverlapped(
                area, sch.origin, sch.size, plan,
                [&](int32_t k, const VRect& t) {
                    if (int16_t err = ReadPlanes(suite, sch, sch.count, srcs[k], t))
                        return err;
                    // The destination's present pixels are loaded as well, because the whole tile
                    // is written back later: what the filter leaves alone then keeps its value.
                    return ReadPlanes(suite, dch, dch.count, dsts[k], place(t));
                },
                [&](int32_t k, const VRect& t, UPSLayerProcs::TBandJob& job) {
                    srcs[k].MoveTo(t.left, t.top);
                    // Both blocks take the source tile's position, even though the destination
                    // block holds pixels from place(t). The filter thus sees one common coordinate
                    // system, and the shift shows only in the reads and writes.
                    dsts[k].MoveTo(t.left, t.top);
                    srcRel[size_t(k)] = Relative(t);
                    dstRel[size_t(k)] = Relative(t);
                    run.Start(job, &srcs[k].rect, &dsts[k].rect, &srcRel[size_t(k)], &dstRel[size_t(k)]);
                },
                [&](int32_t k, const VRect& t) { return WritePlanes(suite, dch, dch.count, dsts[k], place(t)); },
                // The two ports may share planes: a tile written where a
                // later one is read goes first.
                [&](const VRect& t, const VRect& later) {
                    // Two tiles conflict if the earlier one's output touches what the later one
                    // reads, on either side. A shift of 256 to the right makes the tile spanning 0
                    // to 256 write 256 to 512, which its right neighbour reads as source.
                    const VRect written = place(t);
                    return Intersects(written, later) || Intersects(written, place(later));
                });
            return 0;
        }
        src.Acquire(controller, tileBounds(sch), sch.depth, sch.count, srcInterlaced, sch.transparency);
        dst.Acquire(controller, tileBounds(sch), dch.depth, dch.count, dstInterlaced, dch.transparency);
        WalkTiles(area, sch.origin, sch.size, [&](const VRect& t) {
            const VRect d = Offset(t, h - area.left, v - area.top);
            Check(ReadPlanes(suite, sch, sch.count, src, t));
            Check(ReadPlanes(suite, dch, dch.count, dst, d));
            // Has to follow the read, so the views show this tile's pixels, and it runs before the
            // filter that uses them.
            views(src);
            src.MoveTo(t.left, t.top);
            dst.MoveTo(t.left, t.top);
            VRect srcRel = Relative(t), dstRel = Relative(t);
            Check(run(&src.rect, &dst.rect, &srcRel, &dstRel));
            Check(WritePlanes(suite, dch, dch.count, dst, d));
        });
        return 0;
    } catch (...) {
        return CodeOfCurrentException();
    }
}

// Filtering by tiles of one side: the walk goes over the grid port's tiles
// of that side (one buffer of the grid's tile size); the filter computes
// the other side's rectangle of each tile, which gets a buffer of its own
// for the tile. The source is read first; the destination is written.
template <class Compute>
int16_t byTiles(PSChannelPortsSuite1* suite, CMemoryController* controller, CPILayerPort* srcPort,
                const TChannelMap& srcMap, CPILayerPort* dstPort, const TChannelMap& dstMap, CPILayerPort* gridPort,
                const VRect& area, CImageFilter* filter, bool interlaced, bool walkSource, Compute compute)
{
    // Two pairs of names refer to the same two buffers here: src and dst tell which is read and
    // which is written back, walked and computed tell which one has a fixed size. `walkSource`
    // decides how the pairs match.
    TProcScope scope;
    TLayerTile src(&UPSLayerProcs::sSrcTile), dst(&UPSLayerProcs::sDstTile);
    try {
        // The grid port is opened with the map of the side being walked, and only its origin and
        // tile size are used.
        const TChannels sch(srcPort, srcMap), dch(dstPort, dstMap), grid(gridPort, walkSource ? srcMap : dstMap);
        const TRunner run{filter};
        run.Prepare();
        TLayerTile& walked = walkSource ? src : dst;
        TLayerTile& computed = walkSource ? dst : src;
        const TChannels& walkedCh = walkSource ? sch : dch;
        const TChannels& computedCh = walkSource ? dch : sch;
        // The bounds come from the grid, but depth and channel count from the walked side's port.
        // This buffer is acquired once and lasts for the whole walk.
        walked.Acquire(controller, tileBounds(grid), walkedCh.depth, walkedCh.count, interlaced,
                       walkedCh.transparency);
        WalkTiles(area, grid.origin, grid.size, [&](const VRect& t) {
            VRect other{};
            // The filter's code is checked before `other` is used, so a refused tile never sizes a
            // buffer.
            Check(compute(t, other));
            // The computed rectangle can differ from tile to tile, so its buffer is sized anew
            // each time: one of {100, 40, 180, 90} needs a block 80 high and 50 wide.
            computed.Acquire(controller, Relative(other), computedCh.depth, computedCh.count, interlaced,
                             computedCh.transparency);
            // From here on the rectangles are named by their part in the transfer, so the reads
            // and the write need not know which side was walked.
            const VRect& s = walkSource ? t : other;
            const VRect& d = walkSource ? other : t;
            // A source the filter grew past the image's pixels reads its
            // edges extended there, so no byte of it is left from the pool.
            Check(walkSource ? ReadPlanes(suite, sch, sch.count, src, s)
                             : ReadPlanesExtended(suite, sch, sch.count, src, s));
            Check(ReadPlanes(suite, dch, dch.count, dst, d));
            // Unlike in portToPort, each block moves to its own rectangle, because the two sides
            // can differ in place and size and the filter needs both positions.
            src.MoveTo(s.left, s.top);
            dst.MoveTo(d.left, d.top);
            VRect srcRel = Relative(s), dstRel = Relative(d);
            Check(run(&src.rect, &dst.rect, &srcRel, &dstRel));
            Check(WritePlanes(suite, dch, dch.count, dst, d));
            // Given back before the next tile asks for a buffer of another size; the walked buffer
            // stays.
            computed.Release();
        });
        return 0;
    } catch (...) {
        return CodeOfCurrentException();
    }
}

} // namespace
} // namespace layerprocs

using namespace layerprocs;

// Reads the tiles and shows them to the filter without writing anything back, so whatever is
// worked out has to stay in the filter object. The tiles run one after the other, without bands.
int16_t UPSLayerProcs::PSCalculatePixels(PSChannelPortsSuite1* suite, CMemoryController* controller,
                                         CPILayerPort* port, const TChannelMap& map, const VRect& area,
                                         CImageFilter* filter)
{
    TProcScope scope;
    TLayerTile tile(&sSrcTile);
    try {
        const TChannels ch(port, map);
        const TRunner run{filter};
        run.Prepare();
        tile.Acquire(controller, tileBounds(ch), ch.depth, ch.count, false, ch.transparency);
        WalkTiles(area, ch.origin, ch.size, [&](const VRect& t) {
            Check(ReadPlanes(suite, ch, ch.count, tile, t));
            tile.MoveTo(t.left, t.top);
            VRect rel = Relative(t);
            // The block is passed as source and the destination is null, the reverse of the
            // in-place procedures.
            Check(run(&tile.rect, nullptr, &rel, nullptr));
        });
        return 0;
    } catch (...) {
        return CodeOfCurrentException();
    }
}

int16_t UPSLayerProcs::PSFilterPixels(PSChannelPortsSuite1* suite, CMemoryController* controller, CPILayerPort* port,
                                      const TChannelMap& map, const VRect& area, bool interlaced,
                                      CImageFilter* filter)
{
    // Naming only the filter leaves the handler null and `parallel` false; the filter itself then
    // says whether it may run in bands.
    return inPlace(suite, controller, port, map, area, interlaced, TRunner{filter});
}

int16_t UPSLayerProcs::PSFilterPixels(PSChannelPortsSuite1* suite, CMemoryController* controller, CPILayerPort* port,
                                      const TChannelMap& map, const VRect& area, bool interlaced,
                                      FilterHandler handler, void* data, bool parallel)
{
    // The leading null is what selects the handler in TRunner, and `parallel` alone then decides
    // whether bands may be used.
    return inPlace(suite, controller, port, map, area, interlaced, TRunner{nullptr, handler, data, parallel});
}

int16_t UPSLayerProcs::PSFilterPixels(PSChannelPortsSuite1* suite, CMemoryController* controller,
                                      CPILayerPort* srcPort, const TChannelMap& srcMap, CPILayerPort* dstPort,
                                      const TChannelMap& dstMap, const VRect& area, int32_t h, int32_t v,
                                      bool srcInterlaced, bool dstInterlaced, CImageFilter* filter)
{
    // Passing TNoViews keeps the overlapped walk open to this call.
    return portToPort(suite, controller, srcPort, srcMap, dstPort, dstMap, area, h, v, srcInterlaced, dstInterlaced,
                      TRunner{filter}, TNoViews{});
}

int16_t UPSLayerProcs::PSFilterPixels(PSChannelPortsSuite1* suite, CMemoryController* controller,
                                      CPILayerPort* srcPort, const TChannelMap& srcMap, CPILayerPort* dstPort,
                                      const TChannelMap& dstMap, const VRect& area, int32_t h, int32_t v,
                                      bool srcInterlaced, bool dstInterlaced, FilterHandler handler, void* data,
                                      bool parallel)
{
    return portToPort(suite, controller, srcPort, srcMap, dstPort, dstMap, area, h, v, srcInterlaced, dstInterlaced,
                      TRunner{nullptr, handler, data, parallel}, TNoViews{});
}

// Like the port to port filter, but before each run it points the caller's `views` at single
// channels of the source buffer. `planes` holds the channel number for each view, so both arrays
// need `viewCount` entries.
int16_t UPSLayerProcs::PSFilterPixelsAlpha(PSChannelPortsSuite1* suite, CMemoryController* controller,
                                           CPILayerPort* srcPort, const TChannelMap& srcMap, CPILayerPort* dstPort,
                                           const TChannelMap& dstMap, const VRect& area, int32_t h, int32_t v,
                                           int32_t viewCount, const int16_t* planes, TImageRect* views,
                                           CImageFilter* filter)
{
    // The views take the source block as it stands before it moves to the
    // tile (so they carry the previous tile's bounds); filters read only
    // their planes.
    auto fill = [&](TLayerTile& src) {
        // Without both arrays no view is filled, but the filter still runs on every tile.
        if (!planes || !views)
            return;
        for (int32_t n = 0; n < viewCount; ++n) {
            const int16_t i = planes[n];
            // A number outside the buffer's channels leaves its view as the caller set it. With
            // four channels and planes of {3, -1, 7}, only view 0 is filled, from channel 3.
            if (i < 0 || i >= src.Channels())
                continue;
            TImageRect& view = views[n];
            // The view copies the source block's layout, so rows and columns are stepped through
            // just as in the block; only the data pointer differs.
            view.bounds = src.rect.bounds;
            view.loPlane = src.rect.loPlane;
            view.hiPlane = src.rect.hiPlane;
            view.colBytes = src.rect.colBytes;
            view.rowBytes = src.rect.rowBytes;
            view.planeBytes = src.rect.planeBytes;
            std::copy(std::begin(src.rect.planeMap), std::end(src.rect.planeMap), view.planeMap);
            view.masks = src.rect.masks;
            // Points into the source buffer without copying pixels, so the view holds this tile
            // only until the next read and must not be used once the buffer is gone.
            view.data = src.Plane(i);
        }
    };
    // The lambda's type is not TNoViews, so portToPort takes the plain walk even for a parallel
    // filter. Both blocks are requested without interlacing.
    return portToPort(suite, controller, srcPort, srcMap, dstPort, dstMap, area, h, v, false, false,
                      TRunner{filter}, fill);
}

int16_t UPSLayerProcs::PSFilterPixelsBySrc(PSChannelPortsSuite1* suite, CMemoryController* controller,
                                           CPILayerPort* srcPort, const TChannelMap& srcMap, CPILayerPort* dstPort,
                                           const TChannelMap& dstMap, CPILayerPort* gridPort, const VRect& area,
                                           CImageFilter* filter)
{
    // The two flags stand for no interlacing and for walking the source side; the filter then
    // computes the destination rectangle of each source tile.
    return byTiles(suite, controller, srcPort, srcMap, dstPort, dstMap, gridPort, area, filter, false, true,
                   [&](const VRect& t, VRect& d) {
                       // The filter may change the map and the mode it is given, so it gets copies
                       // made anew for each tile. They are dropped afterwards: only the rectangle
                       // is used, and the channels stay those of dstMap.
                       TChannelMap map = dstMap;
                       int mode = dstMap.mode;
                       return filter->CalculateDstInfo(&d, &map, &mode, &t, &srcMap, srcMap.mode);
                   });
}

int16_t UPSLayerProcs::PSFilterPixelsByDst(PSChannelPortsSuite1* suite, CMemoryController* controller,
                                           CPILayerPort* srcPort, const TChannelMap& srcMap, CPILayerPort* dstPort,
                                           const TChannelMap& dstMap, CPILayerPort* gridPort, const VRect& area,
                                           CImageFilter* filter, bool interlaced)
{
    // Passing false for `walkSource` makes the destination the walked side, so the filter computes
    // which source pixels each destination tile needs, and the source is read with its edges
    // extended.
    return byTiles(suite, controller, srcPort, srcMap, dstPort, dstMap, gridPort, area, filter, interlaced, false,
                   [&](const VRect& t, VRect& s) {
                       // Scratch copies here too, this time of the source's map and mode; only the
                       // rectangle `s` reaches byTiles.
                       TChannelMap map = srcMap;
                       int mode = srcMap.mode;
                       return filter->CalculateSrcInfo(&s, &map, &mode, &t, &dstMap, dstMap.mode);
                   });
}
