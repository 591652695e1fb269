#pragma once

// What the pixel procedures share: the channel list of a map, one tile
// buffer of a procedure (acquired from the pool or a slot, locked,
// described as a version-3 block with its transparency view, always given
// back), the host transfers of one channel, and the tile walk.

#include "CPSLayerProcs.h"
#include "UPSLayerProcs.h"

#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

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
// As ReadPlanes, for a rectangle that may reach past the ports' pixels (a
// filter's grown source): the host writes only the part it holds, so each
// sample outside takes the nearest one inside (the edges extended), and a
// plane with nothing inside is zero. The buffer holds no byte the read did
// not give, whatever the pool lent it with.
int16_t ReadPlanesExtended(PSChannelPortsSuite1* suite, const TChannels& ch, int32_t count, TLayerTile& tile,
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

// A tile buffer of one procedure beside the role's slot (the further
// buffers of an overlapped walk): from the pool, or, without one, from a
// slot of its own that it deletes when it ends.
class TSpareTile {
public:
    TSpareTile() : tile(&_slot) {}
    TSpareTile(const TSpareTile&) = delete;
    TSpareTile& operator=(const TSpareTile&) = delete;
    ~TSpareTile()
    {
        tile.Release();
        delete _slot;
    }

private:
    CTileBufferPlus* _slot = nullptr;

public:
    TLayerTile tile;
};

// The tile buffers of one role in an overlapped walk: buffer 0 is the
// role's own (its slot or the pool), the others spares.
class TTileRole {
public:
    explicit TTileRole(CTileBufferPlus** slot) : _first(slot) {}
    void Acquire(int32_t count, CMemoryController* controller, const VRect& bounds, int32_t depth,
                 int32_t channels, bool interlaced, int32_t transparency);
    TLayerTile& operator[](int32_t i) { return i == 0 ? _first : _spares[size_t(i - 1)]->tile; }
    TLayerTile& First() { return _first; }

private:
    TLayerTile _first;
    std::vector<std::unique_ptr<TSpareTile>> _spares;
};

inline bool Intersects(const VRect& a, const VRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

constexpr int32_t kMaxTilesPerStep = UPSLayerProcs::TBandGroup::kMaxGroup;

// At most how many steps an overlapped walk keeps in flight (read and in
// their bands, not yet written): the workers go from one step's bands to
// the next without waiting for the calling thread.
constexpr int32_t kStepsInFlight = 4;

// The steps of an overlapped walk: how many are in flight at most (sets
// of buffers) and how many tiles a step takes. The bands of a step's tiles
// are started together, so that the workers are handed work once a step
// and not once a tile, within about 2 MB of buffers a step; an area of few
// tiles gets no more buffers than it has tiles.
struct TStepPlan {
    int32_t sets = 1;
    int32_t perStep = 1;
    int32_t Buffers() const { return sets * perStep; }
};
// `tileBytes`: the buffers of one tile, every role.
TStepPlan PlanSteps(const VRect& area, const VPoint& origin, const VPoint& size, int64_t tileBytes);
// The bytes of a buffer of the grid's tile with the channels of `ch`.
int64_t TileBytes(const TChannels& grid, const TChannels& ch);

// The walk of WalkTiles in steps of up to `plan.perStep` tiles, with the
// bands of the steps in flight overlapping the calling thread's host
// transfers: while the bands work on the next steps, the calling thread
// writes the oldest step and reads a new one into its buffers (buffer
// set × perStep + j holds tile j of a step, below plan.Buffers()).
// `read(buffer, tile)` and `write(buffer, tile)` answer a code and run on
// the calling thread; `start(buffer, tile, job)` starts the tile's run.
// `clash(tile, later)` is true when what is written for a tile overlaps what
// is read for a later one: the later tile is then read only after the tile
// is written. The tiles run in the order of the plain walk, and the pixels
// written, also when a read, a run or a write fails, are the plain walk's;
// only reads and runs of tiles after a failure may happen in addition.
template <class Read, class Start, class Write, class Clash>
void WalkTilesOverlapped(const VRect& area, const VPoint& origin, const VPoint& size, const TStepPlan& plan,
                         Read read, Start start, Write write, Clash clash);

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

template <class Read, class Start, class Write, class Clash>
void layerprocs::WalkTilesOverlapped(const VRect& area, const VPoint& origin, const VPoint& size,
                                     const TStepPlan& plan, Read read, Start start, Write write, Clash clash)
{
    if (IsEmpty(area))
        return;
    if (size.h <= 0 || size.v <= 0)
        Fail(-108);
    const int32_t perStep = plan.perStep, sets = plan.sets;
    if (perStep < 1 || perStep > kMaxTilesPerStep || sets < 1 || sets > kStepsInFlight)
        Fail(-108);
    // A step: its tiles, its buffer set and its runs. The group outlives
    // its jobs (declared first), and both join whatever still runs.
    struct TStep {
        VRect tiles[kMaxTilesPerStep];
        int32_t count = 0;
        int32_t set = 0;
        UPSLayerProcs::TBandGroup group;
        UPSLayerProcs::TBandJob jobs[kMaxTilesPerStep];
    };
    std::vector<std::unique_ptr<TStep>> ring;
    for (int32_t k = 0; k < sets; ++k) {
        ring.push_back(std::make_unique<TStep>());
        ring.back()->set = k;
    }
    int32_t oldest = 0, inFlight = 0;
    auto stepAt = [&](int32_t n) -> TStep& { return *ring[size_t((oldest + n) % sets)]; };
    VRect ahead{};
    UImageIterator::InitialVRect(area, ahead, size.h, size.v, origin.h, origin.v);
    bool more = true;
    int16_t pending = 0; // a read's failure, answered once the steps before it are written
    for (;;) {
        // Read and start new steps while a buffer set is free; a tile that
        // clashes with one not yet written waits for that write.
        while (inFlight < sets && more) {
            TStep& step = stepAt(inFlight);
            step.group.Reset();
            step.count = 0;
            while (more && step.count < perStep) {
                bool clashes = false;
                for (int32_t n = 0; n <= inFlight && !clashes; ++n) {
                    const TStep& earlier = stepAt(n);
                    const int32_t count = n == inFlight ? step.count : earlier.count;
                    for (int32_t i = 0; i < count && !clashes; ++i)
                        clashes = clash(earlier.tiles[i], ahead);
                }
                if (clashes)
                    break;
                const int32_t buffer = step.set * perStep + step.count;
                if (int16_t err = read(buffer, ahead)) {
                    pending = err;
                    more = false;
                    break;
                }
                step.tiles[step.count] = ahead;
                step.jobs[step.count].JoinGroup(&step.group);
                start(buffer, ahead, step.jobs[step.count]);
                ++step.count;
                more = UImageIterator::NextVRect(area, ahead, size.h, size.v, origin.h, origin.v, true);
            }
            if (step.count == 0)
                break;
            step.group.Start();
            ++inFlight;
            if (step.count < perStep && more)
                break; // the next tile clashes: it waits for a write
        }
        if (inFlight == 0) {
            Check(pending);
            if (!more)
                return;
            Fail(-108); // a tile clashing with nothing written: cannot happen
        }
        // The oldest step: joined, then written up to its first failed run.
        TStep& step = stepAt(0);
        int32_t ran = step.count;
        int16_t failed = 0;
        for (int32_t j = 0; j < step.count && !failed; ++j)
            if (int16_t err = step.jobs[j].Finish()) {
                failed = err;
                ran = j;
            }
        for (int32_t j = 0; j < ran; ++j)
            Check(write(step.set * perStep + j, step.tiles[j]));
        Check(failed);
        oldest = (oldest + 1) % sets;
        --inFlight;
    }
}
