#pragma once

// What the pixel procedures share: the channel list of a map, one tile
// buffer of a procedure (acquired from the pool or a slot, locked,
// described as a version-3 block with its transparency view, always given
// back), the host transfers of one channel, and the tile walk.

#include "CPSLayerProcs.h"
#include "UPSLayerProcs.h"

#include <array>
#include <cstdint>
#include <new>

namespace layerprocs {

using qelTypes::TChannelMap;
using qelTypes::TImageRect;
using qelTypes::VPoint;
using qelTypes::VRect;

// A failure inside a procedure: thrown as the code, caught at its end.
struct TFailure {
    int16_t code;
};
[[noreturn]] inline void Fail(int16_t code)
{
    throw TFailure{code};
}
inline void Check(int16_t code)
{
    if (code)
        Fail(code);
}

// The host ports a map selects on a layer port.
struct TChannels {
    static constexpr int kMax = CPILayerPort::kLists * CPILayerPort::kMaxChannels;
    std::array<PIChannelPort, kMax> ports{};
    int32_t count = 0;
    int32_t transparency = -1;
    int32_t depth = 8;
    VPoint origin{0, 0};
    VPoint size{128, 128};

    TChannels(CPILayerPort* port, const TChannelMap& map);
};

// The transparency view beside a descriptor: 0, the plane's address, the
// row bytes, the column bytes, 0.
struct TTransparencyView {
    int64_t reserved0 = 0;
    char* data = nullptr;
    int64_t rowBytes = 0;
    int64_t colBytes = 0;
    int64_t reserved1 = 0;
};
static_assert(sizeof(TTransparencyView) == 40, "five 64-bit words");

// Describes a locked tile buffer's data as a version-3 block of its bounds
// with the given channels, planar or interlaced as the buffer is; with a
// transparency plane index among them, the view is filled and hung on the
// block.
void DescribeTile(const CTileBufferPlus& tile, char* data, int32_t depth, int32_t channels, int32_t transparency,
                  TImageRect& rect, TTransparencyView& view);

// Ends a procedure: without a pool, disposes the slots. Declare it before
// the tiles, so that they are unlocked first.
struct TProcScope {
    TProcScope() = default;
    TProcScope(const TProcScope&) = delete;
    TProcScope& operator=(const TProcScope&) = delete;
    ~TProcScope()
    {
        if (!CPSLayerProcs::sStLayerProcs)
            UPSLayerProcs::DisposeTileBuffers();
    }
};

class TLayerTile {
public:
    explicit TLayerTile(CTileBufferPlus** slot) : _slot(slot) {}
    TLayerTile(const TLayerTile&) = delete;
    TLayerTile& operator=(const TLayerTile&) = delete;
    ~TLayerTile() { Release(); }

    // A buffer of these bounds; throws the code of a failure.
    void Acquire(CMemoryController* controller, const VRect& bounds, int32_t depth, int32_t channels,
                 bool interlaced, int32_t transparency);
    // Unlocks it and, from the pool, gives it back.
    void Release();
    // The descriptor's bounds moved to (v, h).
    void MoveTo(int32_t h, int32_t v);
    char* Plane(int32_t index) const { return _data + int64_t(index) * rect.planeBytes; }
    int32_t Width() const { return rect.bounds.right - rect.bounds.left; }
    int32_t Height() const { return rect.bounds.bottom - rect.bounds.top; }
    int32_t Channels() const { return rect.hiPlane - rect.loPlane + 1; }

    TImageRect rect{};
    TTransparencyView view;

private:
    CTileBufferPlus** _slot;
    CTileBufferPlus* _tile = nullptr;
    bool _fromPool = false;
    char* _data = nullptr;
};

// The host's memory descriptor of a plane (steps in bytes, the column step
// in bits).
PixelMemoryDesc Memory(void* data, int64_t rowBytes, int64_t colBits, int32_t depth);
// Host transfers of one channel at a document rectangle.
int16_t ReadChannel(PSChannelPortsSuite1* suite, PIChannelPort port, const VRect& rect, const PixelMemoryDesc& m);
int16_t WriteChannel(PSChannelPortsSuite1* suite, PIChannelPort port, const VRect& rect, const PixelMemoryDesc& m);
// The first `count` channels of the list into (out of) their planes of the
// tile; stops at the first failure. The column step is the buffer's column
// bytes (the depth for planar buffers of less than a byte a sample).
int16_t ReadPlanes(PSChannelPortsSuite1* suite, const TChannels& ch, int32_t count, TLayerTile& tile,
                   const VRect& rect);
int16_t WritePlanes(PSChannelPortsSuite1* suite, const TChannels& ch, int32_t count, TLayerTile& tile,
                    const VRect& rect);

inline VRect Offset(const VRect& r, int32_t dh, int32_t dv)
{
    return VRect{r.top + dv, r.left + dh, r.bottom + dv, r.right + dh};
}
inline VRect Relative(const VRect& r)
{
    return VRect{0, 0, r.bottom - r.top, r.right - r.left};
}
inline bool IsEmpty(const VRect& r)
{
    return r.bottom <= r.top || r.right <= r.left;
}

// Calls `body(tile)` for every tile of the area on the grid, row by row.
template <class Body> void WalkTiles(const VRect& area, const VPoint& origin, const VPoint& size, Body body);

// The code of whatever a procedure caught.
int16_t CodeOfCurrentException();

} // namespace layerprocs

#include "UImageIterator.h"

template <class Body>
void layerprocs::WalkTiles(const VRect& area, const VPoint& origin, const VPoint& size, Body body)
{
    if (IsEmpty(area))
        return;
    if (size.h <= 0 || size.v <= 0)
        Fail(-108);
    VRect tile{};
    UImageIterator::InitialVRect(area, tile, size.h, size.v, origin.h, origin.v);
    do {
        body(tile);
    } while (UImageIterator::NextVRect(area, tile, size.h, size.v, origin.h, origin.v, true));
}
