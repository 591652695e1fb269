// The copy and composition procedures: pixels between layer ports with an
// offset, scaled, or through a repeat tile, and two layers composed into a
// third. A copy writes only the channels it read: min(source, destination)
// of them.

#include "CProportionalVRects.h"
#include "LayerProcsSupport.h"
#include "UVRapport.h"

#include <algorithm>
#include <array>
#include <vector>


namespace layerprocs {
namespace {

// VRect is filled in the order top, left, bottom, right, so the height goes in before the width: a
// tile of v = 256 and h = 128 gives {0, 0, 256, 128}. The bounds start at zero because one buffer
// serves tiles at many places.
VRect tileBounds(const TChannels& ch)
{
    return VRect{0, 0, ch.size.v, ch.size.h};
}

// The cells of a port tile in steps of the repeat tile's size, then the
// up to four pieces of each; `pair(tile piece, repeated piece)` runs for
// every valid one and answers its code. The first failure ends the walk
// after its cell.
template <class Pair>
void walkRepeat(const VRect& area, const TChannels& grid, const qelTypes::TVRapportInfo& repeat, Pair pair)
{
    const VRect& rr = repeat.rapportRect;
    // A repeat rectangle of {10, 20, 74, 148} gives cells 64 high and 128 wide; only its size
    // counts here, not its position.
    const VPoint cell{rr.bottom - rr.top, rr.right - rr.left};
    // A cell without height or width gives the inner walk no step to advance by, so this is
    // settled before any piece is handed to `pair`.
    if (cell.v <= 0 || cell.h <= 0)
        Fail(-50);
    WalkTiles(area, grid.origin, grid.size, [&](const VRect& t) {
        // The cells start at the tile's own top left corner, not at a seam of the pattern. A cell
        // as large as the repeat can therefore straddle two copies each way, which is where the
        // four pieces come from.
        WalkTiles(t, VPoint{t.top, t.left}, cell, [&](const VRect& c) {
            VRect tiles[4], repeated[4];
            uint32_t mask = 0;
            // Bit i of the mask says whether entry i of both arrays counts: a mask of 5 runs
            // pieces 0 and 2 and leaves the other two entries unread.
            UVRapport::CalculateSrcAndDst4Rects(c, repeat, tiles, repeated, mask);
            // The remaining pieces of the cell still run after a failure, but only the earliest
            // code is kept: answers of 0, -5, 0, -7 end the walk with -5.
            int16_t first = 0;
            for (int i = 0; i < 4; ++i)
                if (mask & (1u << i))
                    if (int16_t err = pair(tiles[i], repeated[i]); err && !first)
                        first = err;
            Check(first);
        });
    });
}

// A composition that cannot answer is left to the runner, tile by tile.
bool parallelComposition(CImageComposition* composition)
{
    try {
        return composition->IsParallelFilter();
    } catch (...) {
        return false;
    }
}

// Offset takes the horizontal distance first, although the rectangle lists top before left:
// offsets of 5 across and 7 down turn {0, 0, 10, 10} into {7, 5, 17, 15}.
VRect moved(const VRect& r, const qelTypes::TVRapportInfo& repeat)
{
    return Offset(r, repeat.offsetHorizontal, repeat.offsetVertical);
}

} // namespace
} // namespace layerprocs

using namespace layerprocs;

// (h, v) is the place in the destination where the top left corner of `area` lands. The walk
// follows the source's tile grid, so the written rectangles need not line up with the
// destination's own tiles.
int16_t UPSLayerProcs::PSCopyPixels(PSChannelPortsSuite1* suite, CMemoryController* controller,
                                    CPILayerPort* srcPort, const TChannelMap& srcMap, CPILayerPort* dstPort,
                                    const TChannelMap& dstMap, const VRect& area, int32_t h, int32_t v)
{
    TProcScope scope;
    TLayerTile tile(&sSrcTile);
    try {
        const TChannels sch(srcPort, srcMap), dch(dstPort, dstMap);
        // With four source channels and three destination channels, all four are read and the
        // first three written. With one against three, the destination's second and third channels
        // stay untouched.
        const int32_t planes = std::min(sch.count, dch.count);
        tile.Acquire(controller, tileBounds(sch), sch.depth, sch.count, false, sch.transparency);
        WalkTiles(area, sch.origin, sch.size, [&](const VRect& t) {
            Check(ReadPlanes(suite, sch, sch.count, tile, t));
            // The shift is the same for every tile: with area.left = 100 and h = 20, a tile whose
            // left edge is 256 is written from 256 + 20 - 100 = 176.
            Check(WritePlanes(suite, dch, planes, tile, Offset(t, h - area.left, v - area.top)));
        });
        return 0;
    } catch (...) {
        return CodeOfCurrentException();
    }
}

int16_t UPSLayerProcs::PSCopyPixels(PSChannelPortsSuite1* suite, CMemoryController* controller,
                                    CPILayerPort* srcPort, const TChannelMap& srcMap, CPILayerPort* dstPort,
                                    const TChannelMap& dstMap, const VRect& srcArea, const VRect& dstArea)
{
    // The buffer holds one source tile; an enlarged tile would not fit.
    if (dstArea.right - dstArea.left > srcArea.right - srcArea.left ||
        dstArea.bottom - dstArea.top > srcArea.bottom - srcArea.top)
        return -50;
    TProcScope scope;
    TLayerTile tile(&sSrcTile);
    try {
        const TChannels sch(srcPort, srcMap), dch(dstPort, dstMap);
        const int32_t planes = std::min(sch.count, dch.count);
        // One mapping over the two whole areas serves every tile, so the destination pieces all
        // follow from the same proportion instead of being scaled one by one.
        const CProportionalVRects mapping(srcArea, dstArea);
        tile.Acquire(controller, tileBounds(sch), sch.depth, sch.count, false, sch.transparency);
        WalkTiles(srcArea, sch.origin, sch.size, [&](const VRect& t) {
            const VRect d = mapping.GetDestination(t);
            // Shrinking can leave a thin source tile with no destination pixels. The return leaves
            // only this tile's callback, and the walk goes on with the next one.
            if (IsEmpty(d))
                return;
            // The check at the top compares the whole areas; this one compares the single mapped
            // tile with the buffer that is about to receive it.
            if (d.right - d.left > tile.Width() || d.bottom - d.top > tile.Height())
                Fail(-50);
            // Source rectangle first, destination second. The host scales while it reads, so the
            // buffer receives pixels already in destination size and the write below is a plain
            // one.
            const PSScaling scaling{::VRect{t.top, t.left, t.bottom, t.right},
                                    ::VRect{d.top, d.left, d.bottom, d.right}};
            // The rectangle goes to the host through a non-const pointer, so each channel gets a
            // fresh copy and a change made for one channel cannot reach the next.
            for (int32_t i = 0; i < sch.count; ++i) {
                ::VRect r{d.top, d.left, d.bottom, d.right};
                const PixelMemoryDesc m = Memory(tile.Plane(i), tile.rect.rowBytes, sch.depth, sch.depth);
                Check(int16_t(suite->ReadScaledPixels(sch.ports[size_t(i)], &r, &scaling, &m)));
            }
            Check(WritePlanes(suite, dch, planes, tile, d));
        });
        return 0;
    } catch (...) {
        return CodeOfCurrentException();
    }
}

int16_t UPSLayerProcs::PSCopyPixels(PSChannelPortsSuite1* suite, CMemoryController* controller,
                                    CPILayerPort* srcPort, const TChannelMap& srcMap, CPILayerPort* dstPort,
                                    const TChannelMap& dstMap, const VRect& area, const TVRapportInfo* repeat,
                                    uint8_t direction)
{
    if (!repeat)
        return -109;
    TProcScope scope;
    TLayerTile tile(&sSrcTile);
    try {
        const TChannels sch(srcPort, srcMap), dch(dstPort, dstMap);
        const int32_t planes = std::min(sch.count, dch.count);
        tile.Acquire(controller, tileBounds(sch), sch.depth, sch.count, false, sch.transparency);
        // The callback returns its codes instead of throwing them, so walkRepeat can still run the
        // other pieces of the cell before it stops.
        walkRepeat(area, sch, *repeat, [&](const VRect& tilePiece, const VRect& repeatedPiece) -> int16_t {
            // With direction 0 the tile piece is read and written at the repeated piece. Otherwise
            // the repeated piece is read and written at the tile piece, shifted by the repeat's
            // offsets. Both pieces of a pair must have the same size, as one buffer carries the
            // pixels between them.
            const VRect from = direction ? repeatedPiece : tilePiece;
            const VRect to = direction ? moved(tilePiece, *repeat) : repeatedPiece;
            if (int16_t err = ReadPlanes(suite, sch, sch.count, tile, from))
                return err;
            return WritePlanes(suite, dch, planes, tile, to);
        });
        return 0;
    } catch (...) {
        return CodeOfCurrentException();
    }
}

// The walk follows the first source's tiles. (h2, v2) and (hd, vd) are the places of the area's
// top left corner in the second source and in the destination. Tiles either overlap in bands or
// run one after the other, with the same reads and writes per tile.
int16_t UPSLayerProcs::PSCompositionPixels(PSChannelPortsSuite1* suite, CMemoryController* controller,
                                           CPILayerPort* src1Port, const TChannelMap& src1Map,
                                           CPILayerPort* src2Port, const TChannelMap& src2Map,
                                           CPILayerPort* dstPort, const TChannelMap& dstMap, const VRect& area,
                                           int32_t h2, int32_t v2, int32_t hd, int32_t vd,
                                           CImageComposition* composition)
{
    if (!composition)
        return -109;
    TProcScope scope;
    TTileRole first(&sSrcTile), second(&sSrcTile2), dest(&sDstTile);
    // These names for the first buffer of each role serve the plain walk; the overlapped walk
    // picks its buffers by index instead.
    TLayerTile &s1 = first.First(), &s2 = second.First(), &d = dest.First();
    try {
        const TChannels c1(src1Port, src1Map), c2(src2Port, src2Map), cd(dstPort, dstMap);
        // The composition is asked only when there are at least two bands; with fewer, the plain
        // walk below is taken at once.
        if (_bandCountAtOrigin() >= 2 && parallelComposition(composition)) {
            // One step holds three tiles at a time, so their sizes are added: three tiles of 256
            // KB count as 768 KB.
            const TStepPlan plan =
                PlanSteps(area, c1.origin, c1.size, TileBytes(c1, c1) + TileBytes(c1, c2) + TileBytes(c1, cd));
            first.Acquire(plan.Buffers(), controller, tileBounds(c1), c1.depth, c1.count, false,
                          c1.transparency);
            // The bounds come from the first source here too, because the rectangle read from the
            // second port is the walked tile shifted, with its size unchanged.
            second.Acquire(plan.Buffers(), controller, tileBounds(c1), c2.depth, c2.count, false,
                           c2.transparency);
            dest.Acquire(plan.Buffers(), controller, tileBounds(c1), cd.depth, cd.count, false,
                         cd.transparency);
            // The jobs get pointers into this vector and may still use them after the start
            // callback has returned. It is sized once, one entry per buffer, so the entries do not
            // move.
            std::vector<std::array<VRect, 3>> rects(size_t(plan.Buffers()));
            auto secondAt = [&](const VRect& t) { return Offset(t, h2 - area.left, v2 - area.top); };
            auto placeAt = [&](const VRect& t) { return Offset(t, hd - area.left, vd - area.top); };
            WalkTilesOverlapped(
                area, c1.origin, c1.size, plan,
                [&](int32_t k, const VRect& t) {
                    if (int16_t err = ReadPlanes(suite, c1, c1.count, first[k], t))
                        return err;
                    if (int16_t err = ReadPlanes(suite, c2, c2.count, second[k], secondAt(t)))
                        return err;
                    return ReadPlanes(suite, cd, cd.count, dest[k], placeAt(t));
                },
                [&](int32_t k, const VRect& t, TBandJob& job) {
                    std::array<VRect, 3>& r = rects[size_t(k)];
                    r.fill(Relative(t));
                    job.StartComposition(composition, &first[k].rect, &second[k].rect, &dest[k].rect, &r[0], &r[1],
                                         &r[2]);
                },
                [&](int32_t k, const VRect& t) { return WritePlanes(suite, cd, cd.count, dest[k], placeAt(t)); },
                // The ports may share planes: a tile written where a later
                // one is read goes first.
                [&](const VRect& t, const VRect& later) {
                    // Only coordinates are compared, not ports. With a destination shift of 256 to
                    // the right, a tile spanning 0 to 256 writes 256 to 512, just where the next
                    // tile is read, so it has to be written first.
                    const VRect written = placeAt(t);
                    return Intersects(written, later) || Intersects(written, secondAt(later)) ||
                           Intersects(written, placeAt(later));
                });
            return 0;
        }
        s1.Acquire(controller, tileBounds(c1), c1.depth, c1.count, false, c1.transparency);
        s2.Acquire(controller, tileBounds(c1), c2.depth, c2.count, false, c2.transparency);
        d.Acquire(controller, tileBounds(c1), cd.depth, cd.count, false, cd.transparency);
        WalkTiles(area, c1.origin, c1.size, [&](const VRect& t) {
            // Inside this callback the name `second` means the shifted rectangle and hides the
            // tile role declared above.
            const VRect second = Offset(t, h2 - area.left, v2 - area.top);
            const VRect place = Offset(t, hd - area.left, vd - area.top);
            Check(ReadPlanes(suite, c1, c1.count, s1, t));
            Check(ReadPlanes(suite, c2, c2.count, s2, second));
            // The destination's own pixels, for those a composition keeps.
            Check(ReadPlanes(suite, cd, cd.count, d, place));
            VRect r1 = Relative(t), r2 = Relative(t), rd = Relative(t);
            Check(_asyncImageComposition(composition, &s1.rect, &s2.rect, &d.rect, &r1, &r2, &rd));
            Check(WritePlanes(suite, cd, cd.count, d, place));
        });
        return 0;
    } catch (...) {
        return CodeOfCurrentException();
    }
}

int16_t UPSLayerProcs::PSCompositionPixels(PSChannelPortsSuite1* suite, CMemoryController* controller,
                                           CPILayerPort* srcPort, const TChannelMap& srcMap, CPILayerPort* dstPort,
                                           const TChannelMap& dstMap, const VRect& area,
                                           const TVRapportInfo* repeat, CImageComposition* composition,
                                           uint8_t direction)
{
    if (!repeat || !composition)
        return -109;
    TProcScope scope;
    TLayerTile src(&sSrcTile), dst(&sDstTile);
    try {
        const TChannels sch(srcPort, srcMap), dch(dstPort, dstMap);
        src.Acquire(controller, tileBounds(sch), sch.depth, sch.count, false, sch.transparency);
        // The destination buffer takes the source's tile size, since the pieces are cut from the
        // source grid; depth and channel count are the destination's own.
        dst.Acquire(controller, tileBounds(sch), dch.depth, dch.count, false, dch.transparency);
        walkRepeat(area, sch, *repeat, [&](const VRect& tilePiece, const VRect& repeatedPiece) -> int16_t {
            const VRect from = direction ? repeatedPiece : tilePiece;
            const VRect to = direction ? moved(tilePiece, *repeat) : repeatedPiece;
            if (int16_t err = ReadPlanes(suite, sch, sch.count, src, from))
                return err;
            if (int16_t err = ReadPlanes(suite, dch, dch.count, dst, to))
                return err;
            // Only the piece holds pixels of this pair.
            VRect r1 = Relative(to), r2 = Relative(to), rd = Relative(to);
            // The destination block goes in twice, as second source and as result, so the
            // composition works on the pixels just read from the place it will write.
            if (int16_t err = _asyncImageComposition(composition, &src.rect, &dst.rect, &dst.rect, &r1, &r2, &rd))
                return err;
            return WritePlanes(suite, dch, dch.count, dst, to);
        });
        return 0;
    } catch (...) {
        return CodeOfCurrentException();
    }
}
