/*
 * Tracks which tiles of a layer port are computed and rebuilds the port when a request no longer
 * matches it. DoPrepare compares the request with the stored mode, depth, channels, bounds and
 * rate, redoes what differs and ends in one Dirty call. Marking runs through _mark into the status
 * bits and then through _broadcast to the listeners; IsDirty reads the bits back. _rect also
 * records which bounds the port has, so emptying it makes the next DoPrepare set them again.
 */
#include "CPILayerView.h"

#include "CBitMap2D.h"
#include "CPILayerPort.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr int16_t kNoRoom = -108;

bool Empty(const qelTypes::VRect& r)
{
    return r.top >= r.bottom || r.left >= r.right;
}

bool Same(const qelTypes::VRect& a, const qelTypes::VRect& b)
{
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// Rounds towards minus infinity, where C++ division rounds towards zero, so pixels left of or
// above the origin get negative tile numbers. With b = 256, -1 gives -(256 / 256) = -1 and -257
// gives -(512 / 256) = -2. b must be positive.
int64_t FloorDiv(int64_t a, int64_t b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

CPILayerView::CPILayerView(PSChannelPortsSuite1* suite, CMemoryController* controller)
    : CBroadcaster(controller), CListener(controller)
{
    InitLayerView(suite, controller, nullptr);
}

CPILayerView::CPILayerView(PSChannelPortsSuite1* suite, CMemoryController* controller, const VPoint& tileSize)
    : CBroadcaster(controller), CListener(controller)
{
    InitLayerView(suite, controller, &tileSize);
}

CPILayerView::~CPILayerView() = default;

// Mode -1 makes the stored map differ from a request with any other mode, so a rebuilt port is
// given its channels.
void CPILayerView::_resetMap(TChannelMap& map)
{
    map = TChannelMap{};
    map.mode = -1;
}

bool CPILayerView::InitLayerView(PSChannelPortsSuite1* suite, CMemoryController* controller, const VPoint* tileSize)
{
    _suite = suite;
    _controller = controller;
    _enabled = true;
    _resetMap(_map);
    _rect = VRect{};
    _mode = -1;
    _rate = 1.0;
    _depth = 8;
    _port.reset();
    _filterRect = VRect{};
    _status = std::make_unique<CBitMap2D>(controller, 1, 1);
    _status->Fill(static_cast<unsigned char>(0));
    _tileOrigin = VPoint{};
    // A size with a zero part counts as not given: the port is then built without one, and
    // DoPrepare reads the port's own size back.
    _tileSizeSet = tileSize && tileSize->v != 0 && tileSize->h != 0;
    _tileSize = _tileSizeSet ? *tileSize : VPoint{};
    _container = nullptr;
    return _tileSizeSet;
}

void CPILayerView::DisposeLayerView()
{
    _status.reset();
    _port.reset();
}

uint64_t* CPILayerView::Sets(TChannelMap& map, int index)
{
    switch (index) {
    case 0: return &map.composite;
    case 1: return &map.transparency;
    case 2: case 3: case 4: return &map.groups[index - 2];
    case 5: return &map.extra;
    default: return &map.further;
    }
}

uint64_t CPILayerView::Set(const TChannelMap& map, int index)
{
    return *Sets(const_cast<TChannelMap&>(map), index);
}

bool CPILayerView::SameMap(const TChannelMap& a, const TChannelMap& b)
{
    if (a.mode != b.mode)
        return false;
    for (int s = 0; s < 7; ++s)
        if (Set(a, s) != Set(b, s))
            return false;
    return std::memcmp(a.reserved, b.reserved, sizeof a.reserved) == 0;
}

qelTypes::TChannelMap CPILayerView::ResolveSourceSets(const TChannelMap& map, const TChannelMap& sourceMap)
{
    bool namesChannel = false;
    for (int s = 0; s < 7; ++s)
        namesChannel = namesChannel || Set(sourceMap, s) != 0;
    TChannelMap resolved = map;
    if (!namesChannel)
        return resolved;
    // Once the source names a channel in any set, each placeholder is replaced, even by an empty
    // set: a placeholder group the source lacks becomes 0.
    for (int s = 0; s < 7; ++s)
        if (Set(resolved, s) == kSourceChannels)
            *Sets(resolved, s) = Set(sourceMap, s);
    return resolved;
}

void CPILayerView::_broadcast(unsigned char dirty)
{
    // The view does not hear its own message through a listener loop.
    const bool listening = IsListening();
    StopListening();
    BroadcastMessage(kViewChanged, &dirty);
    if (listening)
        StartListening();
}

void CPILayerView::_mark(unsigned char dirty, int c0, int r0, int c1, int r1)
{
    if (_status)
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                _status->SetBit(r, c, dirty ? 0 : 1);
}

// The outputs are written on success alone. Right and bottom are exclusive, hence the - 1: with
// origin.h 256 and tile width 128, left 300 and right 512 give 44 / 128 = 0 and 255 / 128 = 1, so
// columns 0 to 1. The sums are 64-bit because subtracting the origin can leave the 32-bit range.
bool CPILayerView::TileSpan(const VRect& rect, const VPoint& origin, const VPoint& size, int rows,
                            int columns, int& c0, int& r0, int& c1, int& r1)
{
    if (Empty(rect) || size.v <= 0 || size.h <= 0)
        return false;
    const int64_t cFrom = std::max<int64_t>(FloorDiv(int64_t(rect.left) - origin.h, size.h), 0);
    const int64_t rFrom = std::max<int64_t>(FloorDiv(int64_t(rect.top) - origin.v, size.v), 0);
    const int64_t cTo = std::min<int64_t>(FloorDiv(int64_t(rect.right) - 1 - origin.h, size.h), columns - 1);
    const int64_t rTo = std::min<int64_t>(FloorDiv(int64_t(rect.bottom) - 1 - origin.v, size.v), rows - 1);
    if (cFrom > cTo || rFrom > rTo)
        return false;
    c0 = int(cFrom);
    r0 = int(rFrom);
    c1 = int(cTo);
    r1 = int(rTo);
    return true;
}

bool CPILayerView::_tiles(const VRect& rect, int& c0, int& r0, int& c1, int& r1) const
{
    if (!_status)
        return false;
    int rows = 0, columns = 0;
    _status->GetSize(&rows, &columns);
    return TileSpan(rect, _tileOrigin, _tileSize, rows, columns, c0, r0, c1, r1);
}

// A rectangle that touches no tile marks nothing, yet the listeners are still told. Without a
// status map the ranges end at -1 and no loop runs.
void CPILayerView::Dirty(unsigned char dirty, const VRect* rect)
{
    int rows = 0, columns = 0;
    if (_status)
        _status->GetSize(&rows, &columns);
    int c0 = 0, r0 = 0, c1 = columns - 1, r1 = rows - 1;
    if (!rect || _tiles(*rect, c0, r0, c1, r1))
        _mark(dirty, c0, r0, c1, r1);
    _broadcast(dirty);
}

void CPILayerView::Dirty(unsigned char dirty, int column, int row)
{
    _mark(dirty, column, row, column, row);
    _broadcast(dirty);
}

// The rectangle is first cut to the view, since edge tiles can reach beyond it: pixels outside the
// view do not count as dirty.
bool CPILayerView::IsDirty(const VRect* rect)
{
    int rows = 0, columns = 0;
    if (!_status)
        return false;
    _status->GetSize(&rows, &columns);
    int c0 = 0, r0 = 0, c1 = columns - 1, r1 = rows - 1;
    if (rect) {
        const VRect cut{std::max(rect->top, _rect.top), std::max(rect->left, _rect.left),
                        std::min(rect->bottom, _rect.bottom), std::min(rect->right, _rect.right)};
        if (Empty(cut) || !_tiles(cut, c0, r0, c1, r1))
            return false;
    }
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            if (!_status->GetBit(r, c))
                return true;
    return false;
}

bool CPILayerView::IsDirty(int column, int row)
{
    int rows = 0, columns = 0;
    if (!_status)
        return false;
    _status->GetSize(&rows, &columns);
    if (row < 0 || row >= rows || column < 0 || column >= columns)
        return false;
    return !_status->GetBit(row, column);
}

void CPILayerView::Invalidate(unsigned char dirty)
{
    _broadcast(dirty);
}

// Emptying _rect makes the next DoPrepare with a non-empty rectangle set the bounds again, while
// _map stays, so the port's channels need not be set anew. Without a port there is no broadcast
// either.
void CPILayerView::FreeViewPort()
{
    if (!_port)
        return;
    _rect = VRect{};
    _port->SetBounds(VRect{}, _map);
    Dirty(1, nullptr);
}

// Freeing first empties _rect, so the next DoPrepare reads the new grid and resizes the status
// map. The size is also kept for a port built later.
int16_t CPILayerView::SetTileSize(const VPoint& size)
{
    FreeViewPort();
    _tileSize = size;
    _tileSizeSet = true;
    // The port takes any size: there is no result of its own to pass on.
    if (_port)
        _port->SetTileSize(size);
    return 0;
}

int16_t CPILayerView::CreateChannels(const TChannelMap& map)
{
    if (!_port)
        return 0;
    const int16_t code = _port->CreateChannels(map);
    // Channels the port could not make are not the view's.
    if (code == 0)
        for (int s = 0; s < 7; ++s)
            *Sets(_map, s) |= Set(map, s);
    return code;
}

int16_t CPILayerView::DisposeChannels(const TChannelMap& map)
{
    if (!_port)
        return 0;
    const int16_t code = _port->DisposeChannels(map);
    // The remaining channels move down over the gaps: numbering stays dense.
    for (int s = 0; s < 7; ++s) {
        const uint64_t had = *Sets(_map, s), gone = Set(map, s);
        uint64_t kept = 0;
        int to = 0;
        // Each position not removed takes the next number, whether or not the view holds it. With
        // had = 1101 and gone = 0100 in binary, bits 0 and 1 keep their places, bit 2 is skipped
        // and bit 3 moves to 2, giving 0101.
        for (int bit = 0; bit < 64; ++bit) {
            const uint64_t b = uint64_t(1) << bit;
            if ((gone & b) != 0)
                continue;
            if ((had & b) != 0)
                kept |= uint64_t(1) << to;
            ++to;
        }
        *Sets(_map, s) = kept;
    }
    return code;
}

// The order matters, as each step resets what hangs on it: a new port forgets map and bounds, a
// new map forgets the bounds. _map and _rect are stored after the port has accepted them, so a
// refused map or rectangle is tried again by the next call.
int16_t CPILayerView::DoPrepare(const VRect& filterRect, const VRect& rect, const TChannelMap& given,
                                int32_t mode, double rate, const TChannelMap& sourceMap, int32_t depth,
                                bool* changed)
{
    // A port with one channel a bit of "all the layer's channels" would
    // hold channels the layer lacks, read as empty planes.
    const TChannelMap map = ResolveSourceSets(given, sourceMap);
    bool change = false;
    if (changed)
        *changed = false;
    _filterRect = filterRect;
    if (mode != _mode) {
        _port.reset();
        change = true;
    }
    if (depth != _depth)
        _port.reset();
    if (!_port) {
        // An int16_t thrown while the port is built is passed on as the result; any other
        // exception, such as a failed allocation, becomes -108.
        try {
            _port = _tileSizeSet ? std::make_unique<CPILayerPort>(_suite, mode, nullptr, depth, _tileSize)
                                 : std::make_unique<CPILayerPort>(_suite, mode, nullptr, depth);
        } catch (int16_t code) {
            return code;
        } catch (...) {
            return kNoRoom;
        }
        _mode = mode;
        _depth = depth;
        _rect = VRect{};
        _resetMap(_map);
        change = true;
    }
    if (!SameMap(map, _map)) {
        const int16_t code = _port->SetChannelMap(map);
        if (code != 0)
            return code;
        _map = map;
        _rect = VRect{};
        change = true;
    }
    // An empty rectangle does not set bounds; releasing the pixels is left to FreeViewPort.
    if (!Same(rect, _rect) && !Empty(rect)) {
        const int16_t code = _port->SetBounds(rect);
        if (code != 0)
            return code;
        _rect = rect;
        VPoint origin{}, size{};
        _port->GetTileGrid(origin, size);
        if (size.v <= 0 || size.h <= 0)
            return kNoRoom;
        // The status map starts at the tile holding the top-left pixel. With origin.h 0, tile
        // width 256, left 300 and right 600, c0 = 1 and c1 = 599 / 256 = 2, so there are 2 columns
        // and _tileOrigin.h is 256.
        const int64_t c0 = FloorDiv(int64_t(rect.left) - origin.h, size.h);
        const int64_t r0 = FloorDiv(int64_t(rect.top) - origin.v, size.v);
        const int64_t c1 = FloorDiv(int64_t(rect.right) - 1 - origin.h, size.h);
        const int64_t r1 = FloorDiv(int64_t(rect.bottom) - 1 - origin.v, size.v);
        _tileOrigin = VPoint{int32_t(origin.v + r0 * size.v), int32_t(origin.h + c0 * size.h)};
        _tileSize = size;
        const int16_t resized = _status->Resize(int(r1 - r0 + 1), int(c1 - c0 + 1));
        if (resized != 0)
            return resized;
        change = true;
    }
    if (rate != _rate) {
        _rate = rate;
        change = true;
    }
    if (!change)
        return 0;
    Dirty(1, nullptr);
    if (changed)
        *changed = true;
    return 0;
}

// The message names no tiles, so the whole view is marked. Its own listeners hear 1 from Dirty and
// then the sender's byte; a missing byte counts as dirty.
void CPILayerView::ListenToMessage(int32_t message, void* parameter)
{
    if (message != kViewChanged)
        return;
    const unsigned char dirty = parameter ? *static_cast<unsigned char*>(parameter) : 1;
    Dirty(1, nullptr);
    _broadcast(dirty);
}
