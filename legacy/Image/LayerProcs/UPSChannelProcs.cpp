// The channel procedures: filter, fill, hash, copies and compositions of
// single host channel ports, one tile of the first port's grid at a time.

#include "UPSChannelProcs.h"

#include "CPSChannelProcs.h"
#include "CProportionalVRects.h"
#include "LayerProcsSupport.h"
#include "NChecksum.h"

#include <cstring>

// These slots serve the procedures only when there is neither a local nor a static pool. They are
// shared by all calls and have no lock, so two calls without a pool must not run at the same time.
CTileBuffer* UPSChannelProcs::sTile1 = nullptr;
CTileBuffer* UPSChannelProcs::sTileTransparency1 = nullptr;
CTileBuffer* UPSChannelProcs::sTile2 = nullptr;
CTileBuffer* UPSChannelProcs::sTileTransparency2 = nullptr;
CTileBuffer* UPSChannelProcs::sTileResult = nullptr;

void UPSChannelProcs::UpdateTileBuffer(CTileBuffer*& slot, CMemoryController* controller, const VRect& bounds,
                                       int32_t depth)
{
    if (slot) {
        const VRect b = slot->GetBounds();
        // A buffer with the same four edges and the same depth is kept, contents included; any
        // difference means a new one. Callers therefore cannot expect a cleared buffer.
        if (b.top == bounds.top && b.left == bounds.left && b.bottom == bounds.bottom && b.right == bounds.right &&
            slot->GetDepth() == depth)
            return;
        delete slot;
        // The slot is emptied before the allocation, so if `new` throws it holds null and not a
        // deleted buffer that DisposeTileBuffers would delete again.
        slot = nullptr;
    }
    slot = new CTileBuffer(controller, bounds, depth);
}

void UPSChannelProcs::DisposeTileBuffers()
{
    // The list holds the addresses of the slots, so that each static itself is set to null and a
    // later call allocates afresh. Empty slots do no harm, as deleting null does nothing.
    for (CTileBuffer** slot : {&sTile1, &sTileTransparency1, &sTile2, &sTileTransparency2, &sTileResult}) {
        delete *slot;
        *slot = nullptr;
    }
}

namespace channelprocs {
namespace {

using layerprocs::Check;
using layerprocs::CodeOfCurrentException;
using layerprocs::Fail;
using layerprocs::IsEmpty;
using layerprocs::Offset;
using layerprocs::Relative;
using layerprocs::TTransparencyView;
using layerprocs::WalkTiles;
using qelTypes::TImageRect;
using qelTypes::VPoint;
using qelTypes::VRect;

// Ends a procedure: with neither pool, empties the slots. Declared before
// the tiles, so that they are given back first.
class TScope {
public:
    explicit TScope(CPSLocalChannelProcs* local) : _local(local) {}
    TScope(const TScope&) = delete;
    TScope& operator=(const TScope&) = delete;
    ~TScope()
    {
        // With either pool the slots were never filled by this procedure, so they are left alone.
        if (!_local && !CPSChannelProcs::sStChannelProcs)
            UPSChannelProcs::DisposeTileBuffers();
    }

private:
    CPSLocalChannelProcs* _local;
};

// One buffer of a procedure, locked and described, given back on every path.
class TChannelTile {
public:
    // Takes the slot's address, not its buffer: Acquire may replace the buffer in it. Nothing is
    // acquired here, so a tile that is never used costs nothing.
    TChannelTile(CTileBuffer** slot, CPSLocalChannelProcs* local) : _slot(slot), _local(local) {}
    TChannelTile(const TChannelTile&) = delete;
    TChannelTile& operator=(const TChannelTile&) = delete;
    ~TChannelTile() { Release(); }

    void Acquire(CMemoryController* controller, const VRect& bounds, int32_t depth)
    {
        // Has to run before `_tile` is overwritten, or the earlier buffer would stay locked and,
        // if pooled, never return.
        Release();
        // The caller's local pool wins over the static one, and the slot is the last resort.
        // Release repeats this choice, so a tile goes back to the pool that lent it.
        if (_local) {
            Check(_local->GetChannelTile(&_tile, bounds, depth));
            _pooled = true;
        } else if (CPSChannelProcs::sStChannelProcs) {
            Check(CPSChannelProcs::GetChannelTile(&_tile, bounds, depth));
            _pooled = true;
        } else {
            UPSChannelProcs::UpdateTileBuffer(*_slot, controller, bounds, depth);
            _tile = *_slot;
            // Not pooled means that Release only unlocks the buffer and leaves it in the slot,
            // where TScope deletes it at the end.
            _pooled = false;
        }
        char* data = _tile->Lock();
        // The tile is already recorded at this point, so the throw still leads to its release.
        if (!data)
            Fail(-108);
        // Resetting the block also drops an earlier `masks`, so WeighBy has to be called after
        // Acquire and again after each new one.
        rect = TImageRect{};
        rect.version = 3;
        rect.bounds = _tile->GetBounds();
        // A host channel port carries a single plane, so the block's first and last plane are both
        // 0.
        rect.loPlane = rect.hiPlane = 0;
        rect.colBytes = depth / 8;
        rect.rowBytes = _tile->GetRowBytes();
        // The plane is the whole buffer, row padding included; PSFillPixels relies on this when it
        // fills the buffer in one go.
        rect.planeBytes = _tile->GetDataSize();
        std::memcpy(rect.planeMap, qelTypes::kNormalPlaneMap.data(), sizeof rect.planeMap);
        rect.data = data;
        rect.masks = nullptr;
        rect.depth = int16_t(depth);
        // A second description of the same bytes: the host transfers use `memory`, in bits, while
        // filters and compositions use `rect`, in bytes. At 16 bits the column step is 16 here and
        // 2 there. Both go stale once the tile is released.
        memory = PixelMemoryDesc{data, int32(rect.rowBytes * 8), int32(depth), 0, int32(depth)};
    }

    void Release()
    {
        if (!_tile)
            return;
        // The lock is dropped before the tile is handed back, because after that the tile no
        // longer belongs to this object.
        if (_tile->IsLocked())
            _tile->Unlock();
        if (_pooled) {
            if (_local)
                _local->DeteachChannelTile(_tile);
            else
                CPSChannelProcs::DeteachChannelTile(_tile);
        }
        _tile = nullptr;
        _pooled = false;
    }

    // Makes the descriptor weigh its pixels by the other tile's plane.
    void WeighBy(const TChannelTile& transparency)
    {
        // The view holds the address of the other tile's data, so that tile must be acquired first
        // and stay locked for as long as this descriptor is used. Its pixels may change from tile
        // to tile without a new call.
        view = TTransparencyView{};
        view.data = static_cast<char*>(transparency.rect.data);
        view.rowBytes = transparency.rect.rowBytes;
        view.colBytes = 1;
        rect.masks = &view;
    }

    TImageRect rect{};
    TTransparencyView view;
    PixelMemoryDesc memory{};

private:
    // Used only when there is no pool; the slot itself outlives this object.
    CTileBuffer** _slot;
    CPSLocalChannelProcs* _local;
    CTileBuffer* _tile = nullptr;
    bool _pooled = false;
};

struct TGrid {
    VPoint origin{0, 0};
    VPoint size{0, 0};
};

void requireSuite(PSChannelPortsSuite1* suite)
{
    // For procedures that do not pass through writeTest, which makes the same check on its way.
    if (!suite)
        Fail(-109);
}

TGrid gridOf(PSChannelPortsSuite1* suite, PIChannelPort port)
{
    // Only the port is checked here; the suite must have been checked by the caller, through
    // writeTest or requireSuite.
    if (!port)
        Fail(-109);
    ::VPoint origin{0, 0}, size{0, 0};
    Check(int16_t(suite->GetTilingGrid(port, 0, &origin, &size)));
    // A grid with a side of zero or less could neither size a buffer nor advance a walk, so it
    // ends the call before either is tried.
    if (size.v <= 0 || size.h <= 0)
        Fail(-108);
    // Host and local points are separate types, so the fields are carried over one by one, v
    // before h.
    return TGrid{VPoint{origin.v, origin.h}, VPoint{size.v, size.h}};
}

int32_t depthOf(PSChannelPortsSuite1* suite, PIChannelPort port)
{
    if (!port)
        Fail(-109);
    int32 depth = 0;
    // Asks for level 0, the same level that readTile reads, so the buffer's depth fits the samples
    // that arrive.
    Check(int16_t(suite->GetDepth(port, 0, &depth)));
    return depth;
}

VRect tileBounds(const TGrid& grid)
{
    // Buffers cover one full tile starting at 0, 0 and are reused for the whole walk. A tile cut
    // off by the area's edge uses just the top-left part.
    return VRect{0, 0, grid.size.v, grid.size.h};
}

// 0 when the destination can be written, else the code that ends the call.
int16_t writeTest(PSChannelPortsSuite1* suite, PIChannelPort dst)
{
    // The null destination is tested before the suite, so a call with both null answers 1 and not
    // -109. The value 1 also stands for a port the host refuses to have written.
    if (!dst)
        return 1;
    if (!suite)
        return -109;
    Boolean can = 0;
    if (int16_t err = int16_t(suite->CanWrite(dst, &can)))
        return err;
    return can ? 0 : 1;
}

int16_t readTile(PSChannelPortsSuite1* suite, PIChannelPort port, const VRect& r, const TChannelTile& tile)
{
    ::VRect rect{r.top, r.left, r.bottom, r.right};
    // `r` is in document coordinates, yet its top-left pixel lands at the start of the buffer,
    // which is what the rectangles made by Relative expect.
    return int16_t(suite->ReadPixelsFromLevel(port, 0, &rect, &tile.memory));
}

int16_t writeTile(PSChannelPortsSuite1* suite, PIChannelPort port, const VRect& r, const TChannelTile& tile)
{
    ::VRect rect{r.top, r.left, r.bottom, r.right};
    return int16_t(suite->WritePixelsToBaseLevel(port, &rect, &tile.memory));
}

// The composition of both forms; the transparency tiles are null for the
// three-port form.
int16_t compose(PSChannelPortsSuite1* suite, CMemoryController* controller, PIChannelPort src1,
                PIChannelPort trans1, PIChannelPort src2, PIChannelPort trans2, PIChannelPort dst,
                const VRect& area, int32_t h2, int32_t v2, int32_t hd, int32_t vd, CImageComposition* composition,
                CPSLocalChannelProcs* local, bool weighted)
{
    // Both tests come before the scope and the tiles, so a refused call touches neither pool nor
    // slots.
    if (int16_t err = writeTest(suite, dst))
        return err;
    if (!composition)
        return -109;
    TScope scope(local);
    // The tiles are declared outside the try block, so they are still held while the exception is
    // turned into a code and are given back on return.
    TChannelTile t1(&UPSChannelProcs::sTile1, local), t2(&UPSChannelProcs::sTile2, local),
        a1(&UPSChannelProcs::sTileTransparency1, local), a2(&UPSChannelProcs::sTileTransparency2, local),
        result(&UPSChannelProcs::sTileResult, local);
    try {
        // The first source alone sets the grid. The other ports are read and written in pieces of
        // that size, wherever their own tile borders fall.
        const TGrid grid = gridOf(suite, src1);
        const VRect bounds = tileBounds(grid);
        const int32_t d1 = depthOf(suite, src1), d2 = depthOf(suite, src2);
        t1.Acquire(controller, bounds, d1);
        t2.Acquire(controller, bounds, d2);
        if (weighted) {
            a1.Acquire(controller, bounds, trans1 ? depthOf(suite, trans1) : d1);
            a2.Acquire(controller, bounds, trans2 ? depthOf(suite, trans2) : d2);
            // A weighted call may lack one of the ports; that source then keeps a null `masks`,
            // and its weights are neither read nor applied through the view.
            if (trans1)
                t1.WeighBy(a1);
            if (trans2)
                t2.WeighBy(a2);
        }
        result.Acquire(controller, bounds, depthOf(suite, dst));
        WalkTiles(area, grid.origin, grid.size, [&](const VRect& t) {
            // `h2` and `v2` say where the area's top-left corner lies in the second source. With
            // area.left 100 and h2 300, a tile starting at 128 is read from 328.
            const VRect second = Offset(t, h2 - area.left, v2 - area.top);
            Check(readTile(suite, src1, t, t1));
            if (trans1)
                Check(readTile(suite, trans1, t, a1));
            Check(readTile(suite, src2, second, t2));
            if (trans2)
                Check(readTile(suite, trans2, second, a2));
            VRect r1 = Relative(t), r2 = Relative(t), rd = Relative(t);
            // All three rectangles start at 0, 0, since the blocks describe buffers and not places
            // in the document. Unlike PSFilterPixels, the destination is not read first, so
            // `result` comes in with whatever the buffer held.
            Check(composition->Filter(&t1.rect, &t2.rect, &result.rect, &r1, &r2, &rd));
            // Tiles written before a later failure stay written; the code tells the caller that
            // the area is incomplete.
            Check(writeTile(suite, dst, Offset(t, hd - area.left, vd - area.top), result));
        });
        return 0;
    } catch (...) {
        return CodeOfCurrentException();
    }
}

} // namespace
} // namespace channelprocs

using namespace channelprocs;

int16_t UPSChannelProcs::PSFilterPixels(PSChannelPortsSuite1* suite, CMemoryController* controller,
                                        PIChannelPort src, PIChannelPort dst, const VRect& area, int32_t h,
                                        int32_t v, CImageFilter* filter, CPSLocalChannelProcs* local)
{
    // Also vouches for the suite, which gridOf and depthOf use without a check.
    if (int16_t err = writeTest(suite, dst))
        return err;
    if (!filter)
        return -109;
    TScope scope(local);
    TChannelTile source(&sTile1, local), result(&sTileResult, local);
    try {
        // A filter that cannot run ends the call before anything is read.
        Check(filter->Prepare(nullptr));
        // The source's grid drives the walk, and the result buffer gets the same size, so each
        // moved tile fits it whatever grid the destination has.
        const TGrid grid = gridOf(suite, src);
        source.Acquire(controller, tileBounds(grid), depthOf(suite, src));
        // The result has the destination's own depth, which may differ from the source's; the
        // filter gets both blocks and can tell from their `depth`.
        result.Acquire(controller, tileBounds(grid), depthOf(suite, dst));
        WalkTiles(area, grid.origin, grid.size, [&](const VRect& t) {
            // Moves the tile so that the area's corner falls on (h, v). The read and the write of
            // the destination both use this rectangle, so the pixels the filter saw are the ones
            // replaced.
            const VRect place = Offset(t, h - area.left, v - area.top);
            Check(readTile(suite, src, t, source));
            // The filter sees the destination's current pixels.
            Check(readTile(suite, dst, place, result));
            VRect sr = Relative(t), dr = Relative(t);
            Check(filter->Filter(&source.rect, &result.rect, &sr, &dr));
            Check(writeTile(suite, dst, place, result));
        });
        return 0;
    } catch (...) {
        return CodeOfCurrentException();
    }
}

int16_t UPSChannelProcs::PSFillPixels(PSChannelPortsSuite1* suite, CMemoryController* controller,
                                      PIChannelPort port, char value, const VRect& area,
                                      CPSLocalChannelProcs* local)
{
    if (int16_t err = writeTest(suite, port))
        return err;
    TScope scope(local);
    TChannelTile tile(&sTile1, local);
    try {
        const TGrid grid = gridOf(suite, port);
        tile.Acquire(controller, tileBounds(grid), depthOf(suite, port));
        // The buffer is filled once and then written for every tile, as nothing in the walk
        // changes it. The fill is bytewise: a value of 0x80 gives 16-bit samples of 0x8080.
        std::memset(tile.rect.data, static_cast<unsigned char>(value), size_t(tile.rect.planeBytes));
        WalkTiles(area, grid.origin, grid.size, [&](const VRect& t) { Check(writeTile(suite, port, t, tile)); });
        return 0;
    } catch (...) {
        return CodeOfCurrentException();
    }
}

int16_t UPSChannelProcs::PSHashPixels(PSChannelPortsSuite1* suite, CMemoryController* controller,
                                      PIChannelPort port, const VRect& area, unsigned* checksum,
                                      CPSLocalChannelProcs* local)
{
    if (!checksum)
        return -109;
    *checksum = 0;
    // Lives outside the inner block, so the checksum of what was hashed so far is delivered even
    // when the call fails; the returned code tells the two cases apart.
    NChecksum crc;
    int16_t result = 0;
    {
        // The inner block gives the tile back, and without a pool empties the slots, before the
        // checksum is stored.
        TScope scope(local);
        TChannelTile tile(&sTile1, local);
        try {
            requireSuite(suite);
            const TGrid grid = gridOf(suite, port);
            const int32_t depth = depthOf(suite, port);
            tile.Acquire(controller, tileBounds(grid), depth);
            WalkTiles(area, grid.origin, grid.size, [&](const VRect& t) {
                // The code is kept until the rows are hashed, so the checksum also takes in the
                // tile at which the walk stops.
                const int16_t err = readTile(suite, port, t, tile);
                // Counts only the bytes of the tile's own pixels: 100 pixels of 16 bits are 200
                // bytes, however long the buffer's row is. Padding and leftovers of a wider tile
                // must not enter, or equal pixels could give unequal sums.
                const int64_t rowBytes = int64_t(t.right - t.left) * depth / 8;
                const auto* data = static_cast<const char*>(tile.rect.data);
                // Rows are fed tile by tile, so the byte order follows the port's grid and not the
                // area's full rows.
                for (int32_t y = 0; y < t.bottom - t.top; ++y)
                    crc.Update(data + y * tile.rect.rowBytes, uint32_t(rowBytes));
                Check(err);
            });
        } catch (...) {
            result = CodeOfCurrentException();
        }
    }
    *checksum = crc.Checksum();
    return result;
}

int16_t UPSChannelProcs::PSCopyPixels(PSChannelPortsSuite1* suite, CMemoryController* controller,
                                      PIChannelPort src, PIChannelPort dst, const VRect& area, int32_t h, int32_t v,
                                      CPSLocalChannelProcs* local)
{
    if (int16_t err = writeTest(suite, dst))
        return err;
    TScope scope(local);
    TChannelTile tile(&sTile1, local);
    try {
        const TGrid grid = gridOf(suite, src);
        // One buffer serves both directions, and its descriptor states the source's depth for the
        // write as well as the read.
        tile.Acquire(controller, tileBounds(grid), depthOf(suite, src));
        WalkTiles(area, grid.origin, grid.size, [&](const VRect& t) {
            Check(readTile(suite, src, t, tile));
            Check(writeTile(suite, dst, Offset(t, h - area.left, v - area.top), tile));
        });
        return 0;
    } catch (...) {
        return CodeOfCurrentException();
    }
}

int16_t UPSChannelProcs::PSCopyPixels(PSChannelPortsSuite1* suite, CMemoryController* controller,
                                      PIChannelPort src, PIChannelPort dst, const VRect& srcArea,
                                      const VRect& dstArea, CPSLocalChannelProcs* local)
{
    if (!dst)
        return 1;
    // The buffer holds one source tile; an enlarged tile would not fit.
    if (dstArea.right - dstArea.left > srcArea.right - srcArea.left ||
        dstArea.bottom - dstArea.top > srcArea.bottom - srcArea.top)
        return -50;
    TScope scope(local);
    TChannelTile tile(&sTile1, local);
    try {
        // This form does not go through writeTest, so the suite is checked here, inside the try
        // block that turns the throw into -109.
        requireSuite(suite);
        const TGrid grid = gridOf(suite, src);
        // Built from the two whole areas, so that every tile is mapped by the same proportion and
        // not by its own rounding.
        const CProportionalVRects mapping(srcArea, dstArea);
        tile.Acquire(controller, tileBounds(grid), depthOf(suite, src));
        WalkTiles(srcArea, grid.origin, grid.size, [&](const VRect& t) {
            const VRect d = mapping.GetDestination(t);
            // When the area shrinks a lot, a tile can map to no destination pixel; it is skipped
            // and the walk goes on.
            if (IsEmpty(d))
                return;
            // The test on the whole areas says nothing about a single tile, so each mapped tile is
            // measured against the buffer, which holds exactly one grid tile.
            if (d.right - d.left > grid.size.h || d.bottom - d.top > grid.size.v)
                Fail(-50);
            // Pairs the tile with its mapped place, so the host works out the scale from these two
            // rectangles.
            const PSScaling scaling{::VRect{t.top, t.left, t.bottom, t.right},
                                    ::VRect{d.top, d.left, d.bottom, d.right}};
            ::VRect r{d.top, d.left, d.bottom, d.right};
            // The scaling happens in this read: `r` is the wanted part in destination coordinates,
            // and the buffer receives pixels already at their final size, so the write below is a
            // plain one.
            Check(int16_t(suite->ReadScaledPixels(src, &r, &scaling, &tile.memory)));
            Check(writeTile(suite, dst, d, tile));
        });
        return 0;
    } catch (...) {
        return CodeOfCurrentException();
    }
}

int16_t UPSChannelProcs::PSCompositionPixels(PSChannelPortsSuite1* suite, CMemoryController* controller,
                                             PIChannelPort src1, PIChannelPort src2, PIChannelPort dst,
                                             const VRect& area, int32_t h2, int32_t v2, int32_t hd, int32_t vd,
                                             CImageComposition* composition, CPSLocalChannelProcs* local)
{
    // The false flag keeps compose from acquiring the two transparency buffers at all.
    return compose(suite, controller, src1, nullptr, src2, nullptr, dst, area, h2, v2, hd, vd, composition, local,
                   false);
}

int16_t UPSChannelProcs::PSCompositionPixels(PSChannelPortsSuite1* suite, CMemoryController* controller,
                                             PIChannelPort src1, PIChannelPort trans1, PIChannelPort src2,
                                             PIChannelPort trans2, PIChannelPort dst, const VRect& area,
                                             int32_t h2, int32_t v2, int32_t hd, int32_t vd,
                                             CImageComposition* composition, CPSLocalChannelProcs* local)
{
    // Either transparency port may be null here; only the flag, not the ports, decides that the
    // weight buffers are acquired.
    return compose(suite, controller, src1, trans1, src2, trans2, dst, area, h2, v2, hd, vd, composition, local,
                   true);
}
