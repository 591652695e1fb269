/*
 * Supplies what layer filters share: helpers for channel maps and rectangles, progress with the
 * stop test, and a walk over a port's tiles. The two walking methods use _advance to find the next
 * tile and its place in the status map, ask IsDirty about it and leave the work to the derived
 * class's DoFilter. The position is kept solely in the caller's tile rectangle, so it must be
 * passed back unchanged between calls.
 */
#include "CPILayerFilter.h"

#include "CPILayerPort.h"
#include "CPILayerView.h"
#include "CStProgress.h"
#include "CStTestAbort.h"
#include "UImageIterator.h"

#include <algorithm>
#include <bit>

CPILayerFilter::CPILayerFilter(PSChannelPortsSuite1* suite, CMemoryController* controller)
    : CBroadcaster(controller), CListener(controller), _suite(suite), _controller(controller)
{
}

CPILayerFilter::~CPILayerFilter() = default;

uint64_t* CPILayerFilter::ChannelWord(TChannelMap& map, int index)
{
    return CPILayerView::Sets(map, index);
}

// Constness is cast away just to share the lookup; the word is returned by value, so the map
// cannot be changed through it.
uint64_t CPILayerFilter::ChannelWord(const TChannelMap& map, int index)
{
    return *ChannelWord(const_cast<TChannelMap&>(map), index);
}

void CPILayerFilter::AnswerSource(VRect* srcRect, TChannelMap* srcMap, int* srcMode, double* srcRate,
                                  double* cost, const VRect& rect, const TChannelMap& map, int mode,
                                  double rate, double sum)
{
    if (srcRect)
        *srcRect = rect;
    if (srcMap)
        *srcMap = map;
    if (srcMode)
        *srcMode = mode;
    if (srcRate)
        *srcRate = rate;
    if (cost)
        *cost = sum;
}

int32_t CPILayerFilter::CountChannels(const TChannelMap& map)
{
    int32_t count = 0;
    // The cast drops bits 32 to 63, so a word equal to kSourceChannels counts as 32. NamesChannel
    // tests all 64 bits, so a map with just bit 40 set names a channel yet counts 0.
    for (int s = 0; s < 7; ++s)
        count += std::popcount(uint32_t(ChannelWord(map, s)));
    return count;
}

bool CPILayerFilter::NamesChannel(const TChannelMap* map)
{
    if (!map)
        return false;
    for (int s = 0; s < 7; ++s)
        if (ChannelWord(*map, s) != 0)
            return true;
    return false;
}

void CPILayerFilter::ClearMap(TChannelMap& map)
{
    map = TChannelMap{};
    map.mode = -1;
}

qelTypes::TChannelMap CPILayerFilter::CopyMap(const TChannelMap* map)
{
    TChannelMap copy{};
    if (map)
        copy = *map;
    else
        ClearMap(copy);
    return copy;
}

qelTypes::VRect CPILayerFilter::SnapToTiles(const VRect& rect, const VPoint& size, const VPoint& origin,
                                            const VRect& clip)
{
    VRect r = rect;
    if (EmptyRect(r))
        return VRect{};
    // With 64-pixel tiles from origin 0, columns 70 to 100 widen to 64 to 128, and a clip ending
    // at 120 cuts them to 64 to 120. Without a usable tile size just the clip applies.
    if (size.h > 0 && size.v > 0)
        UImageIterator::AdjustVRect(r, size.h, size.v, origin.h, origin.v);
    r.top = std::max(r.top, clip.top);
    r.left = std::max(r.left, clip.left);
    r.bottom = std::min(r.bottom, clip.bottom);
    r.right = std::min(r.right, clip.right);
    return EmptyRect(r) ? VRect{} : r;
}

int16_t CPILayerFilter::ReportAndTestAbort(const VRect& piece, double* done, double* total)
{
    if (done && total) {
        *done += double(piece.right - piece.left) * double(piece.bottom - piece.top);
        CStProgress::DoUpdateProgress(*done, *total);
    }
    // The stop test runs even when no progress counters are given.
    return CStTestAbort::DoTest() != 0 ? kFailedErr : kNoErr;
}

void CPILayerFilter::ListenToMessage(int32_t message, void* parameter)
{
    // A message without a parameter counts as byte 1, dirty.
    if (message == kMsgDirty)
        Dirty(parameter ? *static_cast<unsigned char*>(parameter) : static_cast<unsigned char>(1), nullptr);
}

bool CPILayerFilter::_advance(const VRect& area, VRect& tile, const VPoint& size, const VPoint& origin,
                              const VRect& bounds, unsigned& column, unsigned& row)
{
    if (EmptyRect(area) || size.h <= 0 || size.v <= 0) {
        tile = VRect{};
        return false;
    }
    // An empty tile means start. Exhaustion leaves it empty too, so a caller that goes on calling
    // after that walks the area again from its first tile.
    if (EmptyRect(tile))
        UImageIterator::InitialVRect(area, tile, size.h, size.v, origin.h, origin.v);
    else if (!UImageIterator::NextVRect(area, tile, size.h, size.v, origin.h, origin.v, true))
        tile = VRect{};
    if (EmptyRect(tile)) {
        tile = VRect{};
        return false;
    }
    // The status map of the port's view counts from the tile holding the
    // port's top-left pixel.
    int32_t c0 = 0, r0 = 0, c1 = 0, r1 = 0, bc = 0, br = 0;
    UImageIterator::IndexVRect(tile, c0, r0, c1, r1, size.h, size.v, origin.h, origin.v);
    UImageIterator::IndexVRect(bounds, bc, br, c1, r1, size.h, size.v, origin.h, origin.v);
    // With 64-pixel tiles from origin 0 and a port whose left edge is 130, bc is 2; a tile
    // starting at 192 has c0 = 3 and so status column 1.
    column = unsigned(c0 - bc);
    row = unsigned(r0 - br);
    return true;
}

int16_t CPILayerFilter::DoFilterNextRect(const VRect* area, VRect* tile, const TChannelMap* layerMap,
                                         int view)
{
    CPILayerPort* port = GetLayerPort(view);
    if (!port)
        return kMissingErr;
    if (!area || !tile)
        return kMissingErr;
    VPoint origin{}, size{};
    port->GetTileGrid(origin, size);
    const VRect bounds = port->GetBounds();
    unsigned column = 0, row = 0;
    // Steps past the tile of the previous call first, so a tile that failed or is still dirty is
    // not tried again in this walk.
    bool more = _advance(*area, *tile, size, origin, bounds, column, row);
    while (more && !IsDirty(column, row, view))
        more = _advance(*area, *tile, size, origin, bounds, column, row);
    // The answer 0 also covers a filtered tile; the caller tells the end by the empty tile.
    if (!more)
        return kNoErr;
    unsigned char changed = 0;
    double done = 0, total = 0;
    return DoFilter(nullptr, tile, layerMap, &changed, &done, &total, view);
}

int16_t CPILayerFilter::DoProcessNextRect(const VRect* area, VRect* tile, const TChannelMap* layerMap,
                                          int view)
{
    try {
        CPILayerPort* port = GetLayerPort(view);
        if (!port || !area || !tile)
            return kMissingErr;
        VPoint origin{}, size{};
        port->GetTileGrid(origin, size);
        unsigned column = 0, row = 0;
        if (!_advance(*area, *tile, size, origin, port->GetBounds(), column, row))
            return kNoErr;
        // A computed tile answers 0 with the tile still set, so one call does at most one tile's
        // work.
        if (!IsDirty(column, row, view))
            return kNoErr;
        unsigned char changed = 0;
        double done = 0, total = 0;
        // The tile has already moved on, so after an error code or an exception the next call
        // continues with the following tile.
        return DoFilter(nullptr, tile, layerMap, &changed, &done, &total, view);
    } catch (int16_t code) {
        return code;
    } catch (...) {
        return kFailedErr;
    }
}
