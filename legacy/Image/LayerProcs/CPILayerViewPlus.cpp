/*
 * Keeps, beside the status bits of the base view, one channel map per tile that names the stale
 * channels, so that single channels can be computed again. Dirty and the channel calls change
 * these records, and _derive turns them into the status bit, which is 0 while a channel the view
 * shows is stale; CreateChannels clears the bits itself. _follow matches the array to the status
 * map and has to run after the base class has changed the grid or bounds, as in DoPrepare and
 * FreeViewPort.
 */
#include "CPILayerViewPlus.h"

#include "CArray2D.h"
#include "CBitMap2D.h"

#include <algorithm>

namespace {

constexpr int16_t kNoRoom = -108;
constexpr uint64_t kHighBlock = ~((uint64_t(1) << 31) - 1); // positions 31 and up

bool Empty(const qelTypes::VRect& r)
{
    return r.top >= r.bottom || r.left >= r.right;
}

qelTypes::TChannelMap AllDirty()
{
    qelTypes::TChannelMap m{};
    m.mode = -1;
    for (int s = 0; s < 7; ++s)
        *CPILayerView::Sets(m, s) = CPILayerViewPlus::kAllDirty;
    return m;
}

// Holds the array in place for a walk.
class TLocked {
public:
    // The unlock comes with the end of the scope, on each way out; a copy would unlock twice, so
    // copying is barred.
    explicit TLocked(CArray2D& a) : _a(a) { _a.Lock(); }
    ~TLocked() { _a.Unlock(); }
    TLocked(const TLocked&) = delete;
    TLocked& operator=(const TLocked&) = delete;

private:
    CArray2D& _a;
};

} // namespace

CPILayerViewPlus::CPILayerViewPlus(PSChannelPortsSuite1* suite, CMemoryController* controller)
    : CPILayerView(suite, controller)
{
    InitLayerViewPlus();
}

CPILayerViewPlus::CPILayerViewPlus(PSChannelPortsSuite1* suite, CMemoryController* controller,
                                   const VPoint& tileSize)
    : CPILayerView(suite, controller, tileSize)
{
    InitLayerViewPlus();
}

CPILayerViewPlus::~CPILayerViewPlus()
{
    DisposeLayerViewPlus();
}

void CPILayerViewPlus::InitLayerViewPlus()
{
    _channels = std::make_unique<CArray2D>(GetMemoryController(), 1, 1, unsigned(sizeof(TChannelMap)));
    TChannelMap all = AllDirty();
    _channels->Fill(reinterpret_cast<char*>(&all));
}

void CPILayerViewPlus::DisposeLayerViewPlus()
{
    _channels.reset();
}

void CPILayerViewPlus::_gridSize(int& rows, int& columns) const
{
    rows = columns = 0;
    if (CBitMap2D* status = GetViewStatus())
        status->GetSize(&rows, &columns);
}

// A new size forces a refill, because a record then stands for other pixels than before. With fill
// false and the size unchanged, the stale channels survive and the status bits alone are derived
// again.
int16_t CPILayerViewPlus::_follow(bool fill)
{
    if (!_channels)
        return kNoRoom;
    int rows = 0, columns = 0, have = 0, haveColumns = 0;
    _gridSize(rows, columns);
    _channels->GetSize(&have, &haveColumns);
    if (rows > 0 && columns > 0 && (rows != have || columns != haveColumns)) {
        if (const int16_t code = _channels->Resize(rows, columns, unsigned(sizeof(TChannelMap)), 0))
            return code;
        fill = true;
    }
    if (fill) {
        TChannelMap all = AllDirty();
        _channels->Fill(reinterpret_cast<char*>(&all));
    }
    _derive(0, 0, columns - 1, rows - 1);
    return 0;
}

// A tile counts as computed once none of the view's own channels is stale. With a record of 110
// and own channels 001 in binary the bit becomes 1, though channels 1 and 2 are stale; with 011
// against 001 it becomes 0. The range is clamped to the array.
void CPILayerViewPlus::_derive(int c0, int r0, int c1, int r1)
{
    CBitMap2D* status = GetViewStatus();
    if (!status || !_channels)
        return;
    int rows = 0, columns = 0;
    _channels->GetSize(&rows, &columns);
    const TChannelMap& own = GetViewMap();
    TLocked lock(*_channels);
    for (int r = std::max(r0, 0); r <= std::min(r1, rows - 1); ++r)
        for (int c = std::max(c0, 0); c <= std::min(c1, columns - 1); ++c) {
            TChannelMap m{};
            if (!_channels->GetItem(r, c, reinterpret_cast<char*>(&m)))
                continue;
            bool stale = false;
            for (int s = 0; s < 7 && !stale; ++s)
                stale = (Set(m, s) & Set(own, s)) != 0;
            status->SetBit(r, c, stale ? 0 : 1);
        }
}

bool CPILayerViewPlus::_range(const VRect& rect, int& c0, int& r0, int& c1, int& r1) const
{
    if (!_channels)
        return false;
    int rows = 0, columns = 0;
    _channels->GetSize(&rows, &columns);
    return TileSpan(rect, GetTileOrigin(), GetTileSize(), rows, columns, c0, r0, c1, r1);
}

// Repeats the base class's _broadcast, which is private there.
void CPILayerViewPlus::_notify(unsigned char dirty)
{
    const bool listening = IsListening();
    StopListening();
    BroadcastMessage(kViewChanged, &dirty);
    if (listening)
        StartListening();
}

void CPILayerViewPlus::_mark(unsigned char dirty, const TChannelMap& map, int c0, int r0, int c1, int r1)
{
    if (!_channels)
        return;
    {
        // The inner block ends this lock before _derive takes its own.
        TLocked lock(*_channels);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                // Items sit unaligned in the array: each is copied out and back.
                TChannelMap m{};
                if (!_channels->GetItem(r, c, reinterpret_cast<char*>(&m)))
                    continue;
                for (int s = 0; s < 7; ++s) {
                    // Clearing takes out just the named channels: 0101 with map 0100 leaves 0001,
                    // and the tile stays dirty if channel 0 is shown.
                    uint64_t* set = Sets(m, s);
                    *set = dirty ? (*set | Set(map, s)) : (*set & ~Set(map, s));
                }
                _channels->SetItem(r, c, reinterpret_cast<char*>(&m));
            }
    }
    _derive(c0, r0, c1, r1);
}

void CPILayerViewPlus::Dirty(unsigned char dirty, const TChannelMap& map, const VRect* rect)
{
    int rows = 0, columns = 0;
    if (_channels)
        _channels->GetSize(&rows, &columns);
    int c0 = 0, r0 = 0, c1 = columns - 1, r1 = rows - 1;
    if (!rect || _range(*rect, c0, r0, c1, r1))
        _mark(dirty, map, c0, r0, c1, r1);
    _notify(dirty);
}

void CPILayerViewPlus::Dirty(unsigned char dirty, int column, int row, const TChannelMap& map)
{
    int rows = 0, columns = 0;
    if (_channels)
        _channels->GetSize(&rows, &columns);
    if (row >= 0 && row < rows && column >= 0 && column < columns)
        _mark(dirty, map, column, row, column, row);
    _notify(dirty);
}

// Dirty calls made by the base class, as in DoPrepare and ListenToMessage, arrive here because the
// method is virtual. They mark the channels shown; the state of others stays.
void CPILayerViewPlus::Dirty(unsigned char dirty, const VRect* rect)
{
    Dirty(dirty, GetViewMap(), rect);
}

void CPILayerViewPlus::Dirty(unsigned char dirty, int column, int row)
{
    Dirty(dirty, column, row, GetViewMap());
}

// Reads the record, not the status bit, so it can answer for channels the view does not show. An
// empty map or a tile off the grid gives false.
bool CPILayerViewPlus::IsDirty(int column, int row, const TChannelMap& map)
{
    int rows = 0, columns = 0;
    if (!_channels)
        return false;
    _channels->GetSize(&rows, &columns);
    if (row < 0 || row >= rows || column < 0 || column >= columns)
        return false;
    TChannelMap m{};
    if (!_channels->GetItem(row, column, reinterpret_cast<char*>(&m)))
        return false;
    for (int s = 0; s < 7; ++s)
        if ((Set(m, s) & Set(map, s)) != 0)
            return true;
    return false;
}

bool CPILayerViewPlus::IsDirty(const TChannelMap& map, const VRect* rect)
{
    int rows = 0, columns = 0;
    if (!_channels)
        return false;
    _channels->GetSize(&rows, &columns);
    int c0 = 0, r0 = 0, c1 = columns - 1, r1 = rows - 1;
    if (rect) {
        const VRect view = GetViewRect();
        const VRect cut{std::max(rect->top, view.top), std::max(rect->left, view.left),
                        std::min(rect->bottom, view.bottom), std::min(rect->right, view.right)};
        if (Empty(cut) || !_range(cut, c0, r0, c1, r1))
            return false;
    }
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            if (IsDirty(c, r, map))
                return true;
    return false;
}

// The base class marks the shown channels, and nothing without a port; _follow then refills all
// records, as no pixel is left.
void CPILayerViewPlus::FreeViewPort()
{
    CPILayerView::FreeViewPort();
    _follow(true);
}

// Callers must have checked that _channels exists. The callback works on a copy of the record,
// which is written back after its seven sets.
void CPILayerViewPlus::_rewriteSets(const std::function<void(int index, uint64_t* set)>& rewrite)
{
    int rows = 0, columns = 0;
    _channels->GetSize(&rows, &columns);
    TLocked lock(*_channels);
    for (int k = 0; k < rows * columns; ++k) {
        TChannelMap m{};
        if (!_channels->GetItem(k, reinterpret_cast<char*>(&m)))
            continue;
        for (int s = 0; s < 7; ++s)
            rewrite(s, Sets(m, s));
        _channels->SetItem(k, reinterpret_cast<char*>(&m));
    }
}

int16_t CPILayerViewPlus::CreateChannels(const TChannelMap& map)
{
    const int16_t code = CPILayerView::CreateChannels(map);
    if (!_channels)
        return code;
    _rewriteSets([&map](int index, uint64_t* set) {
        const uint64_t add = Set(map, index);
        if (add == 0)
            return;
        // Positions from 31 up are handled as one block: a channel there, added or already stale,
        // makes the whole block stale. Adding bit 2 to 0001 gives 0101 and leaves the block clear;
        // adding bit 40 sets the block and keeps 0001 below.
        const bool high = ((add | *set) & kHighBlock) != 0;
        *set = ((*set | add) & ~kHighBlock) | (high ? (kHighBlock & kAllDirty) : 0);
    });
    if (CBitMap2D* status = GetViewStatus())
        status->Fill(static_cast<unsigned char>(0));
    _notify(1);
    return code;
}

int16_t CPILayerViewPlus::DisposeChannels(const TChannelMap& map)
{
    // Without a port the base class keeps its map, so the records must keep their numbering too.
    if (!GetViewPort())
        return 0;
    // Runs before the records are rewritten and derived, so that _derive compares them with a view
    // map already in the closed-up numbering.
    const int16_t code = CPILayerView::DisposeChannels(map);
    if (!_channels)
        return code;
    _rewriteSets([&map](int index, uint64_t* set) {
        const uint64_t gone = Set(map, index) & 0xFFFFFFFFull;
        if (gone == 0)
            return;
        uint64_t kept = 0;
        int to = 0;
        // With bit 3 stale and channel 1 removed, bits 2 and 3 move to 1 and 2, so the mark lands
        // on 2; to ends at 31, and position 31 counts as vacated.
        for (int bit = 0; bit < 32; ++bit) {
            if ((gone >> bit) & 1)
                continue;
            if ((*set >> bit) & 1)
                kept |= uint64_t(1) << to;
            ++to;
        }
        // The vacated positions and every one above 31 are stale.
        const uint64_t vacated = kAllDirty & ~((uint64_t(1) << to) - 1);
        *set = kept | vacated;
    });
    int rows = 0, columns = 0;
    _channels->GetSize(&rows, &columns);
    _derive(0, 0, columns - 1, rows - 1);
    _notify(1);
    return code;
}

int16_t CPILayerViewPlus::DoPrepare(const VRect& filterRect, const VRect& rect, const TChannelMap& map,
                                    int32_t mode, double rate, const TChannelMap& sourceMap, int32_t depth,
                                    bool* changed)
{
    // Taken before the base call, which overwrites the rectangle. An empty request is no move, as
    // the base class sets no bounds for it.
    const VRect before = GetViewRect();
    const bool moved = !Empty(rect) && (rect.top != before.top || rect.left != before.left ||
                                        rect.bottom != before.bottom || rect.right != before.right);
    bool reset = false;
    const int16_t code = CPILayerView::DoPrepare(filterRect, rect, map, mode, rate, sourceMap, depth, &reset);
    if (changed)
        *changed = reset;
    if (code != 0)
        return code;
    try {
        // A change in the view outdates all channels of all tiles; without one, the records keep
        // what is still stale. An exception on the way becomes -108.
        return _follow(moved || reset);
    } catch (...) {
        return kNoRoom;
    }
}
