/*
 * Computes trapped channels tile by tile. DoFilter walks the tiles of a view and calls _tile for
 * each stale channel; _tile has UpdatePatternBuffer refresh that channel's patterns, hands the
 * record to the one shared filter and stores the result in the view. Messages and new settings
 * only mark views and later stages stale, so the work is done at the next walk. Below DoFilter,
 * failures travel as exceptions or codes, and it returns them as codes. CalculateSrcInfo and
 * UpdatePatternBuffer must derive the margin in the same way, since the first tells how much
 * source the second's patterns can reach.
 */
#include "CPILayerTrapping.h"

#include "CPILayerFilterCTNR.h"
#include "CPILayerViewPlus.h"
#include "CTileBufferPlus.h"
#include "CTrapping.h"
#include "CTrappingPreciseIF.h"
#include "NOffscreen.h"
#include "UImageIterator.h"
#include "UPSLayerProcs.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr uint8_t kPaper = 255;

int32_t roundAway(double v)
{
    // Rounds halves away from zero. The clamp comes first because a larger double would not fit
    // the 32-bit result.
    return int32_t(std::lround(std::clamp(v, -2e9, 2e9)));
}

// The largest margin a window the search can hold needs (a 201-pixel side);
// settings read from a document may ask for more, which the window check
// then refuses.
constexpr int32_t kMaxMargin = 100;

// Radius 50 at rate 0.5 gives 25. Radius 300 at rate 1 is held at 100, and UpdatePatternBuffer
// then refuses the element because its own radius is not held.
int32_t marginOf(int32_t radius, double rate)
{
    return std::clamp(roundAway(double(radius) * rate), 0, kMaxMargin);
}

// A failure that ends the walk with its code.
struct TStop {
    int16_t code;
};

// Throwing instead of returning lets the TLocked objects of _tile unlock their buffers on the way
// out.
void check(int16_t code)
{
    if (code != 0)
        throw TStop{code};
}

// Rectangles that do not meet give a bottom above the top or a right before the left, not a zeroed
// rectangle, so test the result before copying with it.
qelTypes::VRect clipped(const qelTypes::VRect& r, const qelTypes::VRect& bounds)
{
    return qelTypes::VRect{std::max(r.top, bounds.top), std::max(r.left, bounds.left),
                           std::min(r.bottom, bounds.bottom), std::min(r.right, bounds.right)};
}

// Locks a tile buffer for a scope and unlocks it on every path.
class TLocked {
public:
    // When the lock fails the constructor throws, so the destructor does not run and no unmatched
    // Unlock is made. The buffer is held by reference and must be declared before its lock.
    TLocked(CTileBufferPlus& buffer, qelTypes::TImageRect& record) : _buffer(buffer)
    {
        _data = buffer.Lock(&record);
        if (!_data)
            throw TStop{CImageFilter::kMemFullErr};
    }
    ~TLocked() { _buffer.Unlock(); }
    TLocked(const TLocked&) = delete;
    TLocked& operator=(const TLocked&) = delete;
    char* Data() const { return _data; }

private:
    CTileBufferPlus& _buffer;
    char* _data = nullptr;
};

} // namespace

CPILayerTrapping::CPILayerTrapping(PSChannelPortsSuite1* suite, CMemoryController* controller,
                                   const TChannelMap* map)
    : CPILayerFilterItem(suite, controller, nullptr)
{
    if (map)
        _map = *map;
    _trappingFilter = std::make_unique<CTrappingPreciseIF>(controller);
    // The inherited pointer only refers to the filter; _trappingFilter owns it.
    _filter = _trappingFilter.get();
    for (auto& set : _sets) {
        set = std::make_unique<TTrappingPatternSet>();
        for (qelTypes::TImageRect& shape : set->data.shape) {
            // These fields describe four interleaved one-byte planes, matching the 32-bit cells,
            // and are set just once. UpdatePatternBuffer fills bounds, rowBytes and data, and
            // _freePattern resets only those three.
            shape.version = 2;
            shape.loPlane = 0;
            shape.hiPlane = 3;
            shape.colBytes = 4;
            shape.planeBytes = 1;
            std::copy(qelTypes::kNormalPlaneMap.begin(), qelTypes::kNormalPlaneMap.end(), shape.planeMap);
        }
    }
}

CPILayerTrapping::~CPILayerTrapping()
{
    for (auto& set : _sets)
        for (int e = 0; e < trapping::kMaxElements; ++e)
            _freePattern(*set, e);
    // The owning member is destroyed before the base destructor runs, so the inherited pointer
    // would dangle there if it were not cleared.
    _filter = nullptr;
}

// Pattern buffers stay locked for as long as they exist, so the lock is released here before
// deletion. The cell pointer and the descriptor's data point into that memory and are cleared with
// it. The empty buffer slot makes the next UpdatePatternBuffer draw the element again, whatever
// its remembered shape and hardness.
void CPILayerTrapping::_freePattern(TTrappingPatternSet& set, int e)
{
    if (CTileBufferPlus* buffer = set.buffer[e]) {
        if (buffer->IsLocked())
            buffer->Unlock();
        delete buffer;
    }
    set.buffer[e] = nullptr;
    set.cells[e] = nullptr;
    set.rowBytes[e] = 0;
    set.data.shape[e].data = nullptr;
    set.data.shape[e].rowBytes = 0;
    set.data.shape[e].bounds = VRect{};
}

const TTrappingPatternSet* CPILayerTrapping::PatternSet(int32_t channel) const
{
    return channel >= 0 && channel < kTargets ? _sets[size_t(channel)].get() : nullptr;
}

// Composite channels are numbered first and extra channels follow. With four composites, channel 2
// gives composite bit 2 and channel 5 gives extra bit 1. A number outside both ranges, such as -1,
// gives a map with the mode and no channels.
qelTypes::TChannelMap CPILayerTrapping::ChannelMapOf(int32_t channel) const
{
    TChannelMap map{};
    map.mode = _map.mode;
    const int composites = TChannelMap::CompositeChannels(_map.mode);
    if (channel >= 0 && channel < composites)
        map.composite = uint64_t(1) << channel;
    else if (channel >= composites && channel - composites < 64)
        map.extra = uint64_t(1) << (channel - composites);
    return map;
}

int CPILayerTrapping::CreateView(CListener* listener, int view)
{
    auto* plus = new CPILayerViewPlus(GetChannelPortsSuite(), GetMemoryController());
    if (listener)
        plus->AddListener(listener);
    plus->Enable(IsEnable());
    if (GetTileSize().v != 0 && GetTileSize().h != 0)
        plus->SetTileSize(GetTileSize());
    const int id = _views->AddView(plus, view);
    // Dirty with a map reaches only the views whose ids are listed here, so DisposeView must take
    // the id out again.
    _viewIDs.push_back(id);
    return id;
}

void CPILayerTrapping::DisposeView(int view)
{
    CPILayerFilterItem::DisposeView(view);
    std::erase(_viewIDs, view);
}

// Without a map the base class marks whole tiles. With one, only the named channels go stale, and
// an id that does not lead to a CPILayerViewPlus is passed over.
void CPILayerTrapping::Dirty(unsigned char dirty, const TChannelMap* map, const VRect* rect)
{
    if (!map) {
        CPILayerFilterItem::Dirty(dirty, rect);
        return;
    }
    for (int id : _viewIDs)
        if (auto* plus = dynamic_cast<CPILayerViewPlus*>(_views->GetView(id)))
            plus->Dirty(dirty, *map, rect);
}

void CPILayerTrapping::SetUserData(void* settings)
{
    // The settings are not owned and must outlive their use here. Passing the same pointer again
    // still marks everything stale, while null only detaches them.
    _trapping = static_cast<CTrapping*>(settings);
    if (_trapping)
        _markDirty();
}

void CPILayerTrapping::SetRapportInfo(const qelTypes::TVRapportInfo* repeat)
{
    if (repeat)
        _repeat = *repeat;
}

// The stages after this one work from its output, so they go stale together with its own views.
void CPILayerTrapping::_markDirty()
{
    CPILayerFilterItem::Dirty(1, static_cast<const VRect*>(nullptr));
    if (auto* container = static_cast<CPILayerFilterCTNR*>(GetFilterContainer()))
        container->DirtyNextFilter(1, this, nullptr);
}

void CPILayerTrapping::ListenToMessage(int32_t message, void* parameter)
{
    switch (message) {
    case kMsgTolerance: {
        if (!parameter || !_trapping)
            return;
        const double percent = double(*static_cast<const int64_t*>(parameter));
        // Percent becomes a level from 0 to 255: 50 gives 127.5 and so 128. The comparison below
        // uses the rounded level, so a repeated value causes no recomputation.
        const int32_t tolerance = roundAway(percent * 255.0 / 100.0);
        if (tolerance != _trapping->GetTolerance()) {
            _trapping->SetTolerance(tolerance);
            _markDirty();
        }
        return;
    }
    case kMsgEnable: {
        if (!parameter)
            return;
        const bool enable = *static_cast<const uint8_t*>(parameter) != 0;
        if (enable != IsEnable()) {
            Enable(enable ? 1 : 0);
            _markDirty();
        }
        return;
    }
    case kMsgSettings:
        SetUserData(parameter);
        return;
    case kMsgItemChanged: {
        auto* item = static_cast<CTrappingItem*>(parameter);
        if (!item || !_trapping)
            return;
        // Only this item's channel is marked in the views here; the marks of the other channels
        // stay as they are.
        const TChannelMap map = ChannelMapOf(item->GetChannelNo());
        Dirty(1, &map, nullptr);
        if (auto* container = static_cast<CPILayerFilterCTNR*>(GetFilterContainer()))
            container->DirtyNextFilter(1, this, nullptr);
        return;
    }
    default:
        return;
    }
}

int16_t CPILayerTrapping::DoPrepare(VRect filterRect, VRect dstRect, const TChannelMap* dstMap, int mode,
                                    double rate, const TChannelMap* srcMap, int, unsigned char* changed,
                                    int view)
{
    // The stage writes exactly the trapped channels.
    TChannelMap own = ChannelMapOf(-1);
    own.mode = dstMap ? dstMap->mode : int16_t(mode);
    const int count = _trapping ? _trapping->CountItems() : 0;
    for (int i = 0; i < count; ++i)
        if (CTrappingItem* item = _trapping->ItemAt(i)) {
            const TChannelMap one = ChannelMapOf(item->GetChannelNo());
            own.composite |= one.composite;
            own.extra |= one.extra;
        }
    // With no trapped channel the map would be empty, so the first extra channel is named instead.
    if (own.composite == 0 && own.extra == 0)
        own.extra = 1;
    // The depth asked for is ignored and 8 bits are passed on, because _tile filters through 8-bit
    // buffers.
    return CPILayerFilterItem::DoPrepare(filterRect, dstRect, &own, mode, rate, srcMap, 8, changed, view);
}

// Reports the source needed for a destination: aligned to the tile grid because DoFilter computes
// whole tiles, clipped to the view, then grown by the margin. An area from 0 to 128 with margin 25
// becomes -25 to 153, so the result may lie outside the view. Each output pointer may be null.
int16_t CPILayerTrapping::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, double* srcRate,
                                           double* cost, const VRect* dstRect, const TChannelMap* dstMap, int,
                                           double dstRate, const TChannelMap* layerMap, int view)
{
    CPILayerView* v = _view(view);
    if (!v)
        return kMissingErr;
    const VRect bounds = v->GetViewRect();
    VRect rect = dstRect ? *dstRect : bounds;
    UImageIterator::AdjustVRect(rect, v->GetTileSize().h, v->GetTileSize().v, v->GetTileOrigin().h,
                                v->GetTileOrigin().v);
    rect = clipped(rect, bounds);
    const int32_t margin = _trapping ? marginOf(_trapping->GetMaxRadix(), dstRate) : 0;
    rect = VRect{rect.top - margin, rect.left - margin, rect.bottom + margin, rect.right + margin};
    if (srcRect)
        *srcRect = rect;
    if (srcMap)
        *srcMap = SourceMapOf(dstMap, layerMap);
    if (srcMode)
        *srcMode = -1;
    if (srcRate)
        *srcRate = dstRate;
    // The cost is the area asked for, without the tile alignment or the margin; without a
    // destination rectangle it is left untouched.
    if (cost && dstRect)
        *cost = double(dstRect->right - dstRect->left) * double(dstRect->bottom - dstRect->top);
    return kNoErr;
}

// The channel number picks the pattern set and also serves as the position of the item in the
// settings. The record's margin, target, tolerance and element count are rewritten on each
// successful lookup, even when all patterns are kept.
int16_t CPILayerTrapping::UpdatePatternBuffer(int32_t channel, double scale)
{
    if (!_trapping || channel < 0 || channel >= kTargets || channel >= _trapping->CountItems())
        return kMissingErr;
    CTrappingItem* item = _trapping->ItemAt(channel);
    if (!item)
        return kMissingErr;
    TTrappingPatternSet& set = *_sets[size_t(channel)];
    // The old scale and tolerance must be read before they are overwritten; mayKeep compares them
    // with the new ones.
    const double previousScale = set.scale;
    const int32_t previousTolerance = set.data.tolerance;
    set.scale = scale;
    TTrappingFilterData& data = set.data;
    data.margin = marginOf(_trapping->GetMaxRadix(), scale);
    data.targetChannel = channel;
    data.tolerance = _trapping->GetTolerance();
    // Settings read from a document may name more elements than the filter
    // has slots: the slots are filled, the rest is left out.
    data.elementCount = std::min(item->CountItems(), trapping::kMaxElements);
    if (data.elementCount == 0)
        return kNoErr;
    const bool mayKeep = previousScale == scale && previousTolerance == data.tolerance;
    try {
        for (int v = 0; v < data.elementCount; ++v) {
            CTrappingItemElement* element = item->ElementAt(v);
            if (!element)
                continue;
            const int32_t method = element->GetMethod();
            const int32_t shape = element->GetShape();
            const int32_t hardness = element->GetHardness();
            // Radius 5 at scale 0.5 gives 2.5, rounded to 3, and so a window 7 pixels wide with 49
            // cells. A negative radius counts as 0.
            const int32_t r = std::max(0, roundAway(double(element->GetRadix()) * scale));
            // The source is grown by the margin only, so a pattern with a larger radius would
            // reach past its edge.
            if (r > data.margin || (2 * int64_t(r) + 1) * (2 * int64_t(r) + 1) > trapping::kStackCells)
                return CImageFilter::kParamErr;
            const int32_t side = 2 * r + 1;
            const VRect window{0, 0, side, side};
            qelTypes::TImageRect& descriptor = data.shape[v];
            // Windows start at 0, so the right bound is the side length. _freePattern zeroes it.
            if (mayKeep && set.buffer[v] && data.method[v] == method && set.shape[v] == shape &&
                set.hardness[v] == hardness && descriptor.bounds.right == side)
                continue;

            CPIHalftonePatternDrawerGW::TDrawData draw{shape, roundAway(double(hardness) * 255.0 / 100.0)};
            // One drawer serves all elements and channels, so its picture has to be copied into
            // the cells before the next element is drawn.
            check(_drawer.UpdateOffscreen(&window, &draw, nullptr, 72.0f));
            if (set.buffer[v]) {
                const VRect b = set.buffer[v]->GetBounds();
                // A buffer of the right size is reused and overwritten; another size needs a new
                // one.
                if (b.bottom - b.top != side || b.right - b.left != side)
                    _freePattern(set, v);
            }
            if (!set.buffer[v]) {
                auto buffer = std::make_unique<CTileBufferPlus>(GetMemoryController(), window, 8, 4, true);
                // The lock is kept on purpose, since cells and the descriptor go on pointing into
                // the buffer until _freePattern. If it fails, the unique_ptr still deletes the
                // buffer.
                auto* cells = reinterpret_cast<uint32_t*>(buffer->Lock(nullptr));
                if (!cells)
                    return kFailedErr;
                set.buffer[v] = buffer.release();
                set.cells[v] = cells;
                set.rowBytes[v] = set.buffer[v]->GetRowBytes();
            }
            set.shape[v] = shape;
            set.hardness[v] = hardness;
            data.threshold[v] = data.tolerance;
            data.elementChannel[v] = element->GetChannelNo();
            data.method[v] = method;
            descriptor.bounds = window;
            descriptor.rowBytes = set.rowBytes[v];
            descriptor.data = set.cells[v];

            // The offscreen's rows lie bottom-up; the cell is its pixel word
            // with the low byte (the visited mark) cleared.
            NOffscreen* picture = _drawer.GetOffscreen();
            if (!picture)
                return kFailedErr;
            const auto* pixels = static_cast<const uint8_t*>(picture->BeginBaseAddressAccess());
            const long rowBytes = picture->GetByteWidth();
            for (int32_t y = 0; y < side; ++y) {
                // Rows are turned over while copying: with side 7, cell row 0 comes from picture
                // row 6. Both strides are in bytes and may exceed 4 x side.
                const uint8_t* row = pixels + (side - 1 - y) * rowBytes;
                auto* cells = reinterpret_cast<uint8_t*>(set.cells[v]) + int64_t(y) * set.rowBytes[v];
                for (int32_t x = 0; x < side; ++x) {
                    uint32_t word = 0;
                    std::memcpy(&word, row + 4 * x, 4);
                    word &= ~uint32_t(0xFF);
                    std::memcpy(cells + 4 * x, &word, 4);
                }
            }
            picture->EndBaseAddressAccess();
        }
    } catch (const TStop& stop) {
        return stop.code;
    } catch (int16_t code) {
        return code;
    } catch (...) {
        return kFailedErr;
    }
    return kNoErr;
}

// Brings one channel of one tile up to date in the view's port, either by copying or by filtering.
// Failures arrive partly as returned codes and partly as TStop, so the caller must handle both.
int16_t CPILayerTrapping::_tile(CPILayerPort* srcPort, const TViewRun& run, const VRect& tile,
                                CTrappingItem& item)
{
    PSChannelPortsSuite1* suite = GetChannelPortsSuite();
    CMemoryController* mc = GetMemoryController();
    const int32_t channel = item.GetChannelNo();
    const TChannelMap target = ChannelMapOf(channel);
    // Nothing would be trapped, so the channel is copied straight across and no patterns are
    // built.
    if (!item.GetEnable() || item.GetMaxRadix() == 0) {
        check(UPSLayerProcs::PSCopyPixels(suite, mc, srcPort, target, run.port, target, tile, tile.left,
                                          tile.top));
        return kNoErr;
    }
    check(UpdatePatternBuffer(channel, run.rate));
    TTrappingPatternSet& set = *_sets[size_t(channel)];
    // The filter is shared by all target channels and is given a pointer, not a channel, so this
    // must follow the refresh and be repeated for each call.
    _trappingFilter->SetFilterData(reinterpret_cast<char*>(&set.data));

    // The source: every channel of the document interleaved, the tile grown
    // by the margin, paper beyond the view.
    const TChannelMap all = srcPort->GetChannelMap();
    const int32_t m = set.data.margin;
    const VRect grown{tile.top - m, tile.left - m, tile.bottom + m, tile.right + m};
    const int32_t height = grown.bottom - grown.top, width = grown.right - grown.left;
    const int channels = std::max(1, TChannelMap::CompositeChannels(all.mode) + std::popcount(all.extra));
    // The target channel is a plane number in the interleaved source and must exist there.
    if (set.data.targetChannel >= channels)
        return CImageFilter::kParamErr;
    CTileBufferPlus source(mc, VRect{0, 0, height, width}, 8, channels, true);
    qelTypes::TImageRect src{};
    TLocked srcLock(source, src);
    // Paper has to be laid down first, because the copy below covers only the part inside the
    // view. For a tile at the view's left edge with margin 25, grown.left is 25 less than
    // inside.left, so the copy starts at column 25 and columns 0 to 24 stay paper.
    std::memset(srcLock.Data(), kPaper, size_t(source.GetDataSize()));
    const VRect inside = clipped(grown, run.rect);
    if (!EmptyRect(inside))
        check(UPSLayerProcs::PSGetImageRect(suite, mc, srcPort, all, &src, inside, inside.left - grown.left,
                                            inside.top - grown.top));
    const int32_t th = tile.bottom - tile.top, tw = tile.right - tile.left;
    CTileBufferPlus destination(mc, tile, 8, 1, true);
    qelTypes::TImageRect dst{};
    TLocked dstLock(destination, dst);
    // Both rectangles count from 0 in their own buffers. The tile lies m pixels inside the source
    // on each side, and the record carries that margin.
    VRect srcRect{0, 0, height, width}, dstRect{0, 0, th, tw};
    check(_trappingFilter->Filter(&src, &dst, &srcRect, &dstRect));
    check(UPSLayerProcs::PSSetImageRect(suite, mc, &dst, run.port, target, tile, tile.left, tile.top));
    return kNoErr;
}

// Walks the tiles of the area and recomputes the stale channels in each. The view must be a
// CPILayerViewPlus with its channel marks present, otherwise kMissingErr is returned before
// anything is computed.
int16_t CPILayerTrapping::DoFilter(CPILayerPort* srcPort, const VRect* dstRect, const TChannelMap*,
                                   unsigned char* changed, double* done, double* total, int view)
{
    if (changed)
        *changed = 0;
    auto* plus = dynamic_cast<CPILayerViewPlus*>(_view(view));
    TViewRun run;
    if (!plus)
        return kMissingErr;
    if (const int16_t code = _viewRun(view, run); code != kNoErr)
        return code;
    if (!plus->GetViewChannelStatus() || !srcPort)
        return kMissingErr;
    try {
        BusyScope busy(*this);
        const VRect area = SnapToTiles(dstRect ? *dstRect : run.rect, run.size, run.origin, run.rect);
        if (EmptyRect(area))
            return kNoErr;
        TUnlockScope<CBitMap2D> statusLock(run.status, true);
        TUnlockScope<CArray2D> channelLock(plus->GetViewChannelStatus(), true);
        VRect tile{};
        UImageIterator::InitialVRect(area, tile, run.size.h, run.size.v, run.origin.h, run.origin.v);
        do {
            // Tile indexes count from the view's tile origin: with origin 0 and size 128, a left
            // edge of 256 is column 2. GetBit takes the row first, while IsDirty and Dirty take
            // the column first.
            const int column = (tile.left - run.origin.h) / run.size.h;
            const int row = (tile.top - run.origin.v) / run.size.v;
            if (!run.status->GetBit(row, column)) {
                const int count = _trapping ? _trapping->CountItems() : 0;
                for (int i = 0; i < count; ++i) {
                    CTrappingItem* item = _trapping->ItemAt(i);
                    if (!item)
                        continue;
                    const TChannelMap one = ChannelMapOf(item->GetChannelNo());
                    if (!plus->IsDirty(column, row, one))
                        continue;
                    if (const int16_t code = _tile(srcPort, run, tile, *item); code != kNoErr)
                        return code;
                    // The mark is cleared only after _tile succeeded, so a channel that failed
                    // stays stale and is tried again at the next walk.
                    plus->Dirty(0, column, row, one);
                }
                // Set for any tile whose status bit was clear, even when none of its channels had
                // to be computed.
                if (changed)
                    *changed = 1;
            }
            // Progress is reported for skipped tiles too. Channels finished before a stop keep
            // their cleared marks and are not computed again.
            if (ReportAndTestAbort(tile, done, total) != kNoErr)
                return kFailedErr;
        } while (
            UImageIterator::NextVRect(area, tile, run.size.h, run.size.v, run.origin.h, run.origin.v, true));
        return kNoErr;
    } catch (const TStop& stop) {
        return stop.code;
    } catch (int16_t code) {
        // A stop raised as an exception from deeper down is turned into the same code as one
        // noticed between tiles.
        return code == kAbortRaised ? kFailedErr : code;
    } catch (...) {
        return kFailedErr;
    }
}
