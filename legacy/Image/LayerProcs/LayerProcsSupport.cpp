/*
 * Moves pixels between host channel ports and locked tile buffers, and sizes the buffer sets of an
 * overlapped walk. A procedure collects ports, depth and grid from a layer port, then acquires a
 * tile, which locks a buffer and describes it in a block. The plane transfers find each plane
 * through that same block, so a tile has to be acquired before it is passed to them. Buffers come
 * from the static pool when there is one and from the caller's slot otherwise, and the release
 * follows the choice made then. Transfers answer codes while acquisition throws them;
 * CodeOfCurrentException turns a throw back into a code.
 */
#include "LayerProcsSupport.h"

#include <algorithm>
#include <cstring>

namespace layerprocs {

TChannels::TChannels(CPILayerPort* port, const TChannelMap& map)
{
    // The constructor reports by throwing, so it has to run where the procedure catches; no
    // half-filled list is ever left behind.
    if (!port)
        Fail(-109);
    port->GetChannelPortArray(map, ports.data(), int32_t(ports.size()), count, transparency);
    depth = port->GetDepth();
    port->GetTileGrid(origin, size);
}

void TLayerTile::Acquire(CMemoryController* controller, const VRect& bounds, int32_t depth, int32_t channels,
                         bool interlaced, int32_t transparency)
{
    // Giving the former buffer back first lets one object be acquired again and again without
    // losing a lock or a pool tile.
    Release();
    if (CPSLayerProcs::sStLayerProcs) {
        CTileBufferPlus* tile = nullptr;
        const int16_t err = CPSLayerProcs::GetLayerTile(&tile, bounds, depth, channels, interlaced ? 1 : 0);
        // The tile is recorded before the code is checked: if the pool answers both a tile and an
        // error, the destructor still returns the tile.
        _tile = tile;
        _fromPool = tile != nullptr;
        Check(err);
    } else {
        UPSLayerProcs::UpdateTileBuffer(*_slot, controller, bounds, depth, channels, interlaced);
        // The slot keeps owning this buffer; Release only unlocks it, and the slot's owner deletes
        // it.
        _tile = *_slot;
        _fromPool = false;
    }
    _data = _tile->Lock(nullptr);
    DescribeTile(*_tile, _data, depth, channels, transparency, rect, view);
}

void DescribeTile(const CTileBufferPlus& tile, char* data, int32_t depth, int32_t channels, int32_t transparency,
                  TImageRect& rect, TTransparencyView& view)
{
    rect.version = 3;
    rect.bounds = tile.GetBounds();
    rect.loPlane = 0;
    // The plane range is inclusive: 4 channels give planes 0 to 3.
    rect.hiPlane = int16_t(channels - 1);
    rect.colBytes = tile.GetColBytes();
    rect.rowBytes = tile.GetRowBytes();
    rect.planeBytes = tile.GetPlaneBytes();
    std::memcpy(rect.planeMap, qelTypes::kNormalPlaneMap.data(), sizeof rect.planeMap);
    rect.data = data;
    rect.depth = int16_t(depth);
    rect.masks = nullptr;
    view = TTransparencyView{};
    // An index of -1, or one past the channels, means no transparency: the view stays cleared and
    // `masks` null. With index 3 of 4 channels the view starts 3 × planeBytes into the data.
    if (transparency >= 0 && transparency < channels) {
        view.data = data + int64_t(transparency) * rect.planeBytes;
        view.rowBytes = rect.rowBytes;
        view.colBytes = rect.colBytes;
        // The block points at the caller's view and does not copy it, so the view must live as
        // long as the block, and a copy of the block still refers to the first view.
        rect.masks = &view;
    }
}

void TLayerTile::Release()
{
    // A second call finds no tile and does nothing, which is why Acquire, the destructor and
    // TSpareTile can all call this freely.
    if (!_tile)
        return;
    if (_tile->IsLocked())
        _tile->Unlock();
    // Only a pool tile is handed back, and only after it is unlocked; a slot's buffer stays where
    // it is for the next use.
    if (_fromPool)
        CPSLayerProcs::DeteachLayerTile(_tile);
    _tile = nullptr;
    _data = nullptr;
    _fromPool = false;
}

void TLayerTile::MoveTo(int32_t h, int32_t v)
{
    // Both sizes are taken before the bounds are overwritten. Only the description moves, not the
    // pixels: a 128 × 128 tile moved to h 256, v 128 gets top 128, left 256, bottom 256, right
    // 384.
    const int32_t width = Width(), height = Height();
    rect.bounds = VRect{v, h, v + height, h + width};
}

void TTileRole::Acquire(int32_t count, CMemoryController* controller, const VRect& bounds, int32_t depth,
                        int32_t channels, bool interlaced, int32_t transparency)
{
    _first.Acquire(controller, bounds, depth, channels, interlaced, transparency);
    // Only missing spares are made, as buffer 0 is `_first`. Spares from an earlier call keep the
    // bounds and depth they were given then.
    while (int32_t(_spares.size()) + 1 < count) {
        // Each spare sits in its own allocation because its tile holds the address of the slot
        // beside it, which must not change when the vector grows. It is stored before it is
        // acquired, so a throw leaves it owned.
        _spares.push_back(std::make_unique<TSpareTile>());
        _spares.back()->tile.Acquire(controller, bounds, depth, channels, interlaced, transparency);
    }
}

TStepPlan PlanSteps(const VRect& area, const VPoint& origin, const VPoint& size, int64_t tileBytes)
{
    constexpr int64_t kStepBytes = int64_t(2) << 20;
    // With 512 KB a tile, 2 MB allow 4 tiles a step, subject to the group's limit. A tile larger
    // than the budget still gets a step of 1.
    const int32_t perStep =
        tileBytes > 0 ? int32_t(std::clamp<int64_t>(kStepBytes / tileBytes, 1, kMaxTilesPerStep)) : 1;
    // The area's tiles, counted up to what the buffers could hold.
    int32_t tiles = 0;
    if (!IsEmpty(area) && size.h > 0 && size.v > 0) {
        // Counting stops here, since more tiles could not change the plan; a huge area costs no
        // more than `enough` steps of the iterator.
        const int32_t enough = kStepsInFlight * perStep;
        VRect tile{};
        UImageIterator::InitialVRect(area, tile, size.h, size.v, origin.h, origin.v);
        do
            ++tiles;
        while (tiles < enough && UImageIterator::NextVRect(area, tile, size.h, size.v, origin.h, origin.v, true));
    }
    TStepPlan plan;
    // An area without tiles still yields one set of one buffer, so the plan passes the range
    // checks of WalkTilesOverlapped.
    plan.sets = std::clamp(tiles, 1, kStepsInFlight);
    // The division rounds down, so there are never more buffers than tiles: 10 tiles at up to 4 a
    // step give 4 sets of 2, thus 8 buffers.
    plan.perStep = std::clamp(tiles / plan.sets, 1, perStep);
    return plan;
}

int64_t TileBytes(const TChannels& grid, const TChannels& ch)
{
    // The tile size comes from `grid`, the channel count and depth from `ch`, as a role may differ
    // from the layer that sets the grid. Depths below 8 count as 8; 128 × 128 with 4 channels of
    // 16 bits is 131072 bytes.
    return int64_t(grid.size.h) * grid.size.v * ch.count * std::max<int64_t>(ch.depth, 8) / 8;
}

PixelMemoryDesc Memory(void* data, int64_t rowBytes, int64_t colBits, int32_t depth)
{
    // The host descriptor takes both steps in bits, so a row step of 512 bytes is passed as 4096.
    return PixelMemoryDesc{data, int32(rowBytes * 8), int32(colBits), 0, depth};
}

int16_t ReadChannel(PSChannelPortsSuite1* suite, PIChannelPort port, const VRect& rect, const PixelMemoryDesc& m)
{
    // A channel whose pixels were never made has no host port: the host
    // must not be handed a null port, the read fails as "no channel".
    if (!port)
        return -1;
    ::VRect r{rect.top, rect.left, rect.bottom, rect.right};
    // The host may shrink `r` to the part it holds. That answer is dropped here;
    // ReadPlanesExtended calls the suite itself because it needs it.
    return int16_t(suite->ReadPixelsFromLevel(port, 0, &r, &m));
}

int16_t WriteChannel(PSChannelPortsSuite1* suite, PIChannelPort port, const VRect& rect, const PixelMemoryDesc& m)
{
    ::VRect r{rect.top, rect.left, rect.bottom, rect.right};
    return int16_t(suite->WritePixelsToBaseLevel(port, &r, &m));
}

namespace {

PixelMemoryDesc planeMemory(TLayerTile& tile, int32_t index)
{
    const int32_t depth = tile.rect.depth;
    // An interlaced buffer of four 8-bit channels has 4 column bytes and steps 32 bits; a planar
    // 1-bit buffer has 0 column bytes and steps by its depth, 1 bit.
    return Memory(tile.Plane(index), tile.rect.rowBytes, tile.rect.colBytes > 0 ? tile.rect.colBytes * 8 : depth,
                  depth);
}

} // namespace

int16_t ReadPlanes(PSChannelPortsSuite1* suite, const TChannels& ch, int32_t count, TLayerTile& tile,
                   const VRect& rect)
{
    // `count` must not exceed the ports of the list or the planes of the tile; neither is checked.
    // Planes read before a failure keep their new pixels.
    for (int32_t i = 0; i < count; ++i)
        if (int16_t err = ReadChannel(suite, ch.ports[size_t(i)], rect, planeMemory(tile, i)))
            return err;
    return 0;
}

namespace {

// The samples of one plane of the buffer outside `held` (inside `rect`, both
// in document coordinates, the buffer's top-left at rect's) copied from the
// nearest sample inside: first along the held rows, then whole rows above
// and below. Samples of whole bytes; others are zeroed over the plane.
void extendEdges(char* plane, int64_t rowBytes, int64_t colBits, int32_t depth, const VRect& rect, const VRect& held)
{
    const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
    const bool empty = held.top >= held.bottom || held.left >= held.right;
    if (depth % 8 != 0 || colBits % 8 != 0 || empty) {
        for (int32_t y = 0; y < height; ++y) {
            char* row = plane + int64_t(y) * rowBytes;
            // With whole-byte steps only this plane's samples are cleared, because in an
            // interlaced buffer the bytes between them belong to other channels.
            if (depth % 8 == 0 && colBits % 8 == 0)
                for (int32_t x = 0; x < width; ++x)
                    std::memset(row + int64_t(x) * (colBits / 8), 0, size_t(depth / 8));
            else
                std::memset(row, 0, size_t((int64_t(width) * colBits + 7) / 8));
        }
        return;
    }
    const size_t sample = size_t(depth / 8);
    const int64_t step = colBits / 8;
    const int32_t top = held.top - rect.top, bottom = held.bottom - rect.top;
    const int32_t left = held.left - rect.left, right = held.right - rect.left;
    // Columns go first so that the whole-row copies below also fill the corners. With a rect 8
    // wide and columns 2 to 5 held, columns 0 and 1 copy column 2, and 6 and 7 copy column 5.
    for (int32_t y = top; y < bottom; ++y) {
        char* row = plane + int64_t(y) * rowBytes;
        for (int32_t x = 0; x < left; ++x)
            std::memcpy(row + x * step, row + left * step, sample);
        for (int32_t x = right; x < width; ++x)
            std::memcpy(row + x * step, row + (right - 1) * step, sample);
    }
    // Copies sample by sample, not as one block, so the other channels of an interlaced row stay
    // untouched.
    auto copyRow = [&](int32_t to, int32_t from) {
        const char* a = plane + int64_t(from) * rowBytes;
        char* b = plane + int64_t(to) * rowBytes;
        for (int32_t x = 0; x < width; ++x)
            std::memcpy(b + x * step, a + x * step, sample);
    };
    for (int32_t y = 0; y < top; ++y)
        copyRow(y, top);
    for (int32_t y = bottom; y < height; ++y)
        copyRow(y, bottom - 1);
}

} // namespace

int16_t ReadPlanesExtended(PSChannelPortsSuite1* suite, const TChannels& ch, int32_t count, TLayerTile& tile,
                           const VRect& rect)
{
    for (int32_t i = 0; i < count; ++i) {
        const PIChannelPort port = ch.ports[size_t(i)];
        if (!port)
            return -1;
        const PixelMemoryDesc m = planeMemory(tile, i);
        ::VRect held{rect.top, rect.left, rect.bottom, rect.right};
        // `held` goes in as the wanted rectangle and comes back as the part the host wrote; the
        // difference decides whether the edges need filling.
        if (const int16_t err = int16_t(suite->ReadPixelsFromLevel(port, 0, &held, &m)))
            return err;
        const VRect h{held.top, held.left, held.bottom, held.right};
        if (h.top != rect.top || h.left != rect.left || h.bottom != rect.bottom || h.right != rect.right)
            extendEdges(tile.Plane(i), tile.rect.rowBytes, m.colBits, tile.rect.depth, rect, h);
    }
    return 0;
}

int16_t WritePlanes(PSChannelPortsSuite1* suite, const TChannels& ch, int32_t count, TLayerTile& tile,
                    const VRect& rect)
{
    for (int32_t i = 0; i < count; ++i)
        if (int16_t err = WriteChannel(suite, ch.ports[size_t(i)], rect, planeMemory(tile, i)))
            return err;
    return 0;
}

int16_t CodeOfCurrentException()
{
    // Must be called from inside a catch block: rethrowing with no exception in flight ends the
    // program.
    try {
        throw;
    } catch (const TFailure& f) {
        return f.code;
    } catch (int16_t code) {
        return code;
    } catch (...) {
        // Whatever carries no code of its own, such as a failed allocation, becomes -108.
        return -108;
    }
}

} // namespace layerprocs
