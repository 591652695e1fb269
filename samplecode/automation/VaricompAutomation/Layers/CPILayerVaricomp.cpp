/*
 * Computes one channel for each enabled separation item, then a copy of the source composite and a
 * coverage channel composed from the item channels, all in the view's port. DoPrepare lays out
 * those channels, messages mark single channels dirty, and DoFilter recomputes the dirty ones tile
 * by tile. Items run in their order because a filter may read channels computed before its own.
 * Dirtiness is kept by tile and channel, so changing one item leaves the pixels of unrelated items
 * alone. The item's position is its bit in every channel map, and the code depends on that
 * throughout.
 */
#include "CPILayerVaricomp.h"

#include "CAlignedBandsIF.h"
#include "CArray2D.h"
#include "CBlackWhiteIC.h"
#include "CCoverageIF.h"
#include "CFillColorIF.h"
#include "CFilledFirstIF.h"
#include "CInvertIF.h"
#include "CPILayerFilterCTNR.h"
#include "CPILayerViewPlus.h"
#include "CSepFilterSeparation.h"
#include "CSeparation.h"
#include "CSeparationFilter.h"
#include "CSeparationItem.h"
#include "CStProgress.h"
#include "CStTestAbort.h"
#include "CTileBatches.h"
#include "UImageIterator.h"
#include "UPSLayerProcs.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Bits 0 to 56, which is 57 channels.
constexpr uint64_t kAll = 0x01FFFFFFFFFFFFFFull;

qelTypes::TChannelMap mapOf(uint64_t composite, uint64_t transparency, uint64_t alpha)
{
    qelTypes::TChannelMap m{};
    m.mode = -1;
    m.composite = composite;
    m.transparency = transparency;
    m.extra = alpha;
    return m;
}

// The kinds that read the source planes, the median and the
// separation-of-separation kind.
bool readsSource(uint32_t kind)
{
    // QelFourCC takes an array of five characters, but the loop variable is a plain pointer, so
    // the cast restores the array type. Every literal must therefore have exactly four characters,
    // which is why the short ones are padded with blanks.
    for (const char* k : {"sChn", "sHSB", "sHSL", "sCID", "sCMY", "sK  ", "sLAB", "sW  "})
        if (kind == QelFourCC(*reinterpret_cast<const char(*)[5]>(k)))
            return true;
    return false;
}

// These two kinds read channels of the view's own port instead of the source planes, so
// _itemPixels treats them apart.
constexpr uint32_t kMedian = QelFourCC("sMed");
constexpr uint32_t kSeparationKind = QelFourCC("sSep");

// The messages of parameter changes of the current item.
constexpr int32_t kParameterMessages[] = {16160, 16161, 16165, 16166, 16167, 16192, 16193, 16211, 16251,
                                          16254, 16301, 16302, 16303, 16351, 16354, 16401, 16451, 16501,
                                          16504, 16551, 16651, 16661, 16685, 16691, 16692};

// Every view of the layer's container, in its order.
template <class F> void eachView(CPILayerViewCTNR& views, F f)
{
    // The container's entries: the view, its id and its link.
    struct TEntry {
        // GetItem writes the entry through its address, so the order and sizes of these fields
        // must match what the container stores.
        CPILayerView* view;
        int32_t id;
        int32_t sync;
    };
    for (int i = 0; i < views.CountItems(); ++i) {
        TEntry entry{};
        if (views.GetItem(i, &entry) && entry.view)
            f(*entry.view);
    }
}

// A raised code of the run, carried out of the tile walk.
struct TStop {
    int16_t code;
};

} // namespace

CPILayerVaricomp::CPILayerVaricomp(PSChannelPortsSuite1* suite, CMemoryController* controller,
                                   CSeparation* separation)
    : CPILayerFilterItem(suite, controller, nullptr)
{
    InitLayerVaricomp(separation);
}

CPILayerVaricomp::~CPILayerVaricomp()
{
    DisposeLayerVaricomp();
}

void CPILayerVaricomp::InitLayerVaricomp(CSeparation* separation)
{
    // Borrowed: DisposeLayerVaricomp releases the four filters and leaves the separation alone.
    _separation = separation;
    _current = nullptr;
    _kinds = std::make_unique<int64_t[]>(kViews);
    std::fill(_kinds.get(), _kinds.get() + kViews, 0);
    _invert = 0;
    // Serves as the starting value of item channels and, in the stepwise path of _finishPixels, of
    // the coverage channel.
    _fill = std::make_unique<CFillColorIF>();
    // Every plane 255 (16-bit planes 65535).
    std::memset(_fill->GetFilterDataAddr(), 0xFF, 56);
    _invertFilter = std::make_unique<CInvertIF>();
    _coverage = std::make_unique<CBlackWhiteIC>(nullptr);
    _median = std::make_unique<CAlignedBandsIF>();
}

void CPILayerVaricomp::DisposeLayerVaricomp()
{
    _median.reset();
    _coverage.reset();
    _invertFilter.reset();
    _fill.reset();
}

// Position 3 gives an extra map of binary 1000. A position outside 0 to kItemLimit - 1 gives a map
// that names no channel, so no shift goes out of range.
qelTypes::TChannelMap CPILayerVaricomp::ItemMap(int position)
{
    return mapOf(0, 0, position >= 0 && position < kItemLimit ? uint64_t(1) << position : 0);
}

int CPILayerVaricomp::CreateView(CListener* listener, int view)
{
    // The view has to be of this class, because DoFilter needs its dirty state for single channels
    // and ends with kMissingErr for any other.
    auto* plus = new CPILayerViewPlus(GetChannelPortsSuite(), GetMemoryController());
    if (listener)
        plus->AddListener(listener);
    plus->Enable(IsEnable());
    // A tile size with a zero side is not passed on; the view then keeps its own.
    if (GetTileSize().v != 0 && GetTileSize().h != 0)
        plus->SetTileSize(GetTileSize());
    return _views->AddView(plus, view);
}

CPILayerViewPlus* CPILayerVaricomp::GetViewPlus(int view)
{
    // Null both for a number without a view and for a view of another class.
    return dynamic_cast<CPILayerViewPlus*>(_view(view));
}

int16_t CPILayerVaricomp::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, double* srcRate,
                                           double* cost, const VRect* dstRect, const TChannelMap*, int,
                                           double dstRate, const TChannelMap*, int)
{
    const VRect rect = dstRect ? *dstRect : VRect{};
    if (srcRect)
        *srcRect = rect;
    // Every channel is asked for, whatever the items need. The rectangle is not grown here either:
    // filters that read around a tile state their own source rectangle in _itemPixels.
    if (srcMap)
        *srcMap = mapOf(kAll, kAll, kAll);
    if (srcMode)
        *srcMode = 3;
    if (srcRate)
        *srcRate = dstRate;
    if (cost)
        *cost = double(rect.right - rect.left) * double(rect.bottom - rect.top);
    return kNoErr;
}

int16_t CPILayerVaricomp::DoPrepare(VRect filterRect, VRect dstRect, const TChannelMap*, int mode,
                                    double rate, const TChannelMap* srcMap, int, unsigned char* changed,
                                    int view)
{
    // The ports make one channel a bit and drop the channels their map does
    // not name: the view holds what the layer writes, the mode's composite
    // channels, the coverage channel and a channel for every item, so that
    // a disabled item keeps its channel.
    const int composites = TChannelMap::CompositeChannels(int16_t(mode));
    const int count = _separation ? std::min(_separation->CountItems(), int(kItemLimit)) : 0;
    // With 3 items the map is binary 111, and without items one channel remains, which
    // _finishPixels fills. The test for 64 avoids a shift by the full width of the type, which the
    // language leaves undefined.
    const uint64_t alpha = count > 0 ? (count >= 64 ? ~0ull : (uint64_t(1) << count) - 1) : 1;
    TChannelMap map = mapOf(composites > 0 ? (uint64_t(1) << composites) - 1 : 0, 1, alpha);
    map.mode = int16_t(mode);
    return CPILayerFilterItem::DoPrepare(filterRect, dstRect, &map, mode, rate, srcMap, 8, changed, view);
}

// Marks only the named channels where the view can tell channels apart. Without a map, or for
// another class of view, the whole rectangle of the view is marked, so too much may be recomputed
// but nothing stale is kept.
void CPILayerVaricomp::Dirty(unsigned char dirty, const TChannelMap* map, const VRect* rect)
{
    eachView(*_views, [&](CPILayerView& v) {
        if (auto* plus = dynamic_cast<CPILayerViewPlus*>(&v); plus && map)
            plus->Dirty(dirty, *map, rect);
        else
            v.Dirty(dirty, rect);
    });
}

// The same choice between channels and whole view as above, for a single tile.
void CPILayerVaricomp::Dirty(unsigned char dirty, unsigned column, unsigned row, const TChannelMap* map)
{
    eachView(*_views, [&](CPILayerView& v) {
        if (auto* plus = dynamic_cast<CPILayerViewPlus*>(&v); plus && map)
            plus->Dirty(dirty, int(column), int(row), *map);
        else
            v.Dirty(dirty, int(column), int(row));
    });
}

int CPILayerVaricomp::_position(CSeparationItem* item) const
{
    if (!item || !_separation)
        return -1;
    // FetchIndexOf gets the address of the local pointer, so the item is looked up by its pointer
    // value and not by its contents.
    return _separation->FetchIndexOf(&item);
}

void CPILayerVaricomp::_dirtyFollowing()
{
    // A layer outside a container has no followers to mark.
    if (auto* container = static_cast<CPILayerFilterCTNR*>(GetFilterContainer()))
        container->DirtyNextFilter(1, this, nullptr);
}

// Marks the item's own channel, then the layers behind this one, then the items that read this
// channel. An item that is not in the separation changes nothing.
void CPILayerVaricomp::_itemChanged(CSeparationItem* item)
{
    const int i = _position(item);
    if (i < 0)
        return;
    const TChannelMap map = ItemMap(i);
    Dirty(1, &map, nullptr);
    _dirtyFollowing();
    RecursiveInvalidate(item);
}

// Marks the later items whose separation filter reads this item's channel, and in turn those that
// read them. If item 2 reads item 0 and item 4 reads item 2, a change of item 0 marks 2 and,
// through the recursion, 4. Only positions after the item are searched, so the position grows with
// each step and the recursion ends.
void CPILayerVaricomp::RecursiveInvalidate(CSeparationItem* item)
{
    const int i = _position(item);
    if (i < 0)
        return;
    const int count = _separation->CountItems();
    for (int j = i + 1; j < count; ++j) {
        CSeparationItem* later = _separation->GetSeparationItem(j);
        if (!later)
            continue;
        for (int f = 0; f < later->CountFilters(); ++f) {
            auto* reader = dynamic_cast<CSepFilterSeparation*>(later->GetFilter(f));
            if (!reader || reader->GetClassID() != kSeparationKind || reader->GetSeparationNo() != i)
                continue;
            const TChannelMap map = ItemMap(j);
            Dirty(1, &map, nullptr);
            _dirtyFollowing();
            RecursiveInvalidate(later);
        }
    }
}

void CPILayerVaricomp::ListenToMessage(int32_t message, void* parameter)
{
    // A null parameter stands for the current item, which may be null itself; _position then gives
    // -1 and nothing is marked.
    auto itemOr = [&](void* p) { return p ? static_cast<CSeparationItem*>(p) : _current; };
    const int view = parameter ? *static_cast<int*>(parameter) : -1;
    switch (message) {
    case kMsgCurrentItem:
        _current = static_cast<CSeparationItem*>(parameter);
        return;
    case kMsgSeparationChanged:
        CPILayerFilterItem::Dirty(1, nullptr);
        _dirtyFollowing();
        return;
    case kMsgItemRemoved:
    case kMsgItemAdded: {
        const int i = _position(itemOr(parameter));
        // Items from kItemLimit on have no channel to create or dispose of.
        if (i < 0 || i >= kItemLimit)
            return;
        const TChannelMap map = ItemMap(i);
        if (message == kMsgItemRemoved) {
            DisposeChannels(&map);
            // The coverage was composed with the channel that is now gone, so it has to be
            // composed again even if no other item changed.
            const TChannelMap coverage = mapOf(0, 1, 0);
            Dirty(1, &coverage, nullptr);
        } else {
            CreateChannels(&map);
        }
        _dirtyFollowing();
        return;
    }
    case kMsgItemChanged:
    case kMsgItemChanged2:
        _itemChanged(itemOr(parameter));
        return;
    case kMsgPreviewOff:
        EnableThroughContainer(0, view);
        return;
    case 16126:
    case 16127:
    case 16128:
    case 16129:
    case 16130:
    case 16131:
        if (view >= 0 && view < kViews) {
            // The kind is kept for each view, whereas _invert is one flag that all views of the
            // layer share.
            _kinds[view] = message == 16131 ? 1 : 0;
            _invert = message == 16127 ? 1 : 0;
        }
        EnableThroughContainer(1, view);
        return;
    default:
        break;
    }
    if (std::find(std::begin(kParameterMessages), std::end(kParameterMessages), message) !=
        std::end(kParameterMessages)) {
        // These messages are taken to concern the current item, and their parameter is not used to
        // find one. Without a current item they are dropped and not passed on.
        if (_current)
            _itemChanged(_current);
        return;
    }
    CPILayerFilterItem::ListenToMessage(message, parameter);
}

// Checks that the view can be served, snaps the request to whole tiles and turns whatever _run
// throws into a return code, so no exception leaves this method. A null dstRect asks for the whole
// rectangle of the view.
int16_t CPILayerVaricomp::DoFilter(CPILayerPort* srcPort, const VRect* dstRect, const TChannelMap*,
                                   unsigned char* changed, double* done, double* total, int view)
{
    CPILayerViewPlus* plus = GetViewPlus(view);
    if (!plus)
        return kMissingErr;
    TViewRun run;
    if (const int16_t code = _viewRun(view, run); code != kNoErr)
        return code;
    // Without the channel status no tile could be tested for a single dirty item.
    if (!plus->GetViewChannelStatus())
        return kMissingErr;
    // Taken only after the early checks; its destructor ends the busy state on every way out, the
    // empty request included.
    BusyScope busy(*this);
    // Reset before the empty test, so a request that covers nothing reports no change.
    if (changed)
        *changed = 0;
    const VRect area = SnapToTiles(dstRect ? *dstRect : run.rect, run.size, run.origin, run.rect);
    if (EmptyRect(area))
        return kNoErr;
    try {
        return _run(srcPort, run, *plus, area, changed, done, total, view);
    } catch (const TStop& stop) {
        return stop.code;
    } catch (int16_t code) {
        // A stop raised as an exception is given the same code as one noticed by the tests in
        // _run, so the caller sees one kind of abort.
        return code == kAbortRaised ? kAborted : code;
    } catch (...) {
        return kFailedErr;
    }
}

namespace {

// The tiles one call of each pixel procedure covers at most; a stop request
// waits for the batch under way.
constexpr int32_t kBatchTiles = 64;

bool sameRect(const qelTypes::VRect& a, const qelTypes::VRect& b)
{
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

} // namespace

// Works in two passes. The first computes every stale item channel, one item after another over
// all dirty tiles. The second walks all tiles, finishes the dirty ones with composite and
// coverage, and reports progress. The second must come last because the coverage is composed from
// the item channels. Each tile is marked clean only after its pixels are written, so an early end
// leaves the rest dirty for the next request.
int16_t CPILayerVaricomp::_run(CPILayerPort* src, const TViewRun& run, CPILayerViewPlus& view,
                               const VRect& area, unsigned char* changed, double* done, double* total,
                               int viewNumber)
{
    TUnlockScope<CBitMap2D> statusLock(run.status, true);
    TUnlockScope<CArray2D> channelLock(view.GetViewChannelStatus(), true);
    const int32_t kind = viewNumber >= 0 && viewNumber < kViews ? int32_t(_kinds[viewNumber]) : 0;
    // What a run keeps up to date: the composite copy, the coverage and the
    // enabled items (a disabled item's stale channel is left as it is).
    TChannelMap work = run.map;
    work.extra = 0;
    const int withChannel = _separation ? std::min(_separation->CountItems(), int(kItemLimit)) : 0;
    for (int i = 0; i < withChannel; ++i)
        if (CSeparationItem* item = _separation->GetSeparationItem(i); item && item->GetEnable())
            work.extra |= uint64_t(1) << i;
    // Stands for the single channel that DoPrepare creates when there are no items.
    if (withChannel == 0)
        work.extra = 1;

    struct TTile {
        VRect rect;
        int column, row;
    };
    // Calls the given function for each tile of the area and ends at the first code other than
    // kNoErr.
    auto walk = [&](auto each) -> int16_t {
        VRect tile{};
        UImageIterator::InitialVRect(area, tile, run.size.h, run.size.v, run.origin.h, run.origin.v);
        do {
            // The division rounds down to the tile the edge lies in, so a tile clipped at its left
            // still gets its own column: with origin 44 and width 128, left edges 300 and 310 both
            // give column 2.
            const int column = (tile.left - run.origin.h) / run.size.h;
            const int row = (tile.top - run.origin.v) / run.size.v;
            if (const int16_t code = each(TTile{tile, column, row}); code != kNoErr)
                return code;
        } while (
            UImageIterator::NextVRect(area, tile, run.size.h, run.size.v, run.origin.h, run.origin.v, true));
        return kNoErr;
    };
    std::vector<TTile> dirty;
    walk([&](const TTile& t) -> int16_t {
        // A tile whose status bit is set is left out. Note the order of the arguments: GetBit
        // takes the row first, IsDirty the column.
        if (!run.status->GetBit(t.row, t.column) && view.IsDirty(t.column, t.row, work))
            dirty.push_back(t);
        return kNoErr;
    });

    // Item by item over every dirty tile: an item that reads another one's
    // channel around a tile (the median) finds it computed in the
    // neighbouring tiles too. The tiles are computed a batch at a time and
    // marked, counted and tested for a stop one by one in the walk's order.
    std::vector<size_t> stale;
    std::vector<VRect> rects;
    for (int i = 0; i < withChannel; ++i) {
        CSeparationItem* item = _separation->GetSeparationItem(i);
        if (!item || !item->GetEnable())
            continue;
        // From here on only this item's channel is tested and cleared, so a tile that is dirty for
        // another item is not computed for this one.
        const TChannelMap bit = ItemMap(i);
        stale.clear();
        rects.clear();
        for (size_t n = 0; n < dirty.size(); ++n)
            if (view.IsDirty(dirty[n].column, dirty[n].row, bit)) {
                // stale holds indices into dirty, and rects runs parallel to it, so the same n
                // serves for the tile and for its batch.
                stale.push_back(n);
                rects.push_back(dirty[n].rect);
            }
        if (stale.empty())
            continue;
        // An item that reads around its tiles may read its own channel
        // there, as the tiles before it left it: it keeps the tile order.
        const CTileBatches batches(rects, _readsItsPlaceOnly(run, area, kind, *item) ? kBatchTiles : 1);
        // One flag a batch: the first tile of a batch computes all of it and the others only do
        // the marking. If tiles 0 to 2 share a batch, _itemPixels runs at n = 0 and is passed over
        // at n = 1 and 2.
        std::vector<char> computed(size_t(batches.Count()), 0);
        for (size_t n = 0; n < stale.size(); ++n) {
            const TTile& t = dirty[stale[n]];
            const int32_t b = batches.BatchOf(n);
            if (!computed[size_t(b)]) {
                computed[size_t(b)] = 1;
                if (const int16_t code = _itemPixels(src, run, batches.Rect(b), kind, *item, i); code != kNoErr)
                    return code;
            }
            // Clearing tile by tile means that a stop inside a batch leaves its remaining tiles
            // dirty; they are simply computed again later.
            view.Dirty(0, t.column, t.row, bit);
            if (changed)
                *changed = 1;
            if (CStTestAbort::DoTest() != 0)
                return kAborted;
        }
    }

    rects.clear();
    for (const TTile& t : dirty)
        rects.push_back(t.rect);
    // The finishing steps read and write the same rectangle, so full batches are used whatever
    // filters the items have.
    const CTileBatches batches(rects, kBatchTiles);
    std::vector<char> computed(size_t(batches.Count()), 0);
    const TChannelMap composite = mapOf(run.map.composite, 0, 0);
    const TChannelMap coverage = mapOf(0, 1, 0);
    const bool noItems = !_separation || _separation->CountItems() == 0;
    // A failed inversion does not end the walk. Its code is kept here and returned only when the
    // walk itself ended without one.
    int16_t inverted = kNoErr;
    size_t next = 0;
    const int16_t code = walk([&](const TTile& t) -> int16_t {
        // dirty was filled by the same walk and is in the same order, so one running index finds
        // the next dirty tile without a search.
        if (next < dirty.size() && dirty[next].column == t.column && dirty[next].row == t.row) {
            const int32_t b = batches.BatchOf(next);
            ++next;
            if (!computed[size_t(b)]) {
                computed[size_t(b)] = 1;
                if (const int16_t c = _finishPixels(src, run, batches.Rect(b), inverted); c != kNoErr)
                    return c;
            }
            // _finishPixels has filled the single channel that stands in when there are no items,
            // so it is marked clean here; the item loop above never ran.
            if (noItems)
                view.Dirty(0, t.column, t.row, ItemMap(0));
            view.Dirty(0, t.column, t.row, composite);
            view.Dirty(0, t.column, t.row, coverage);
            if (changed)
                *changed = 1;
        }
        // Clean tiles count as well, so the progress grows by the whole area however little had to
        // be computed.
        if (done && total) {
            *done += double(t.rect.right - t.rect.left) * double(t.rect.bottom - t.rect.top);
            CStProgress::DoUpdateProgress(*done, *total);
        }
        return CStTestAbort::DoTest() != 0 ? kAborted : kNoErr;
    });
    // A code from the walk goes before one from the inversion.
    return code != kNoErr ? code : inverted;
}

namespace {

void check(int16_t code)
{
    // Throwing lets the long chains of pixel calls go without a test after each; DoFilter catches
    // the code and returns it.
    if (code != 0)
        throw TStop{code};
}

} // namespace

// Decides whether an item's tiles may be computed in batches. Each enabled filter that touches
// pixels is asked for its source rectangle for the whole area. One that answers with anything but
// the area, for example two pixels more on each side, makes the item go tile by tile. The median
// is refused without being asked.
bool CPILayerVaricomp::_readsItsPlaceOnly(const TViewRun& run, const VRect& area, int32_t kind,
                                          CSeparationItem& item)
{
    for (int f = 0; f < item.CountFilters(); ++f) {
        CSeparationFilter* filter = item.GetFilter(f);
        if (!filter || !filter->GetEnable())
            continue;
        const uint32_t k = filter->GetClassID();
        if (k == kMedian)
            return false;
        // Other kinds are passed over by _itemPixels too, so they cannot read anything.
        if (!readsSource(k) && k != kSeparationKind)
            continue;
        // A copy is handed over, so whatever the filter does to the kind does not reach the next
        // filter.
        int32_t previewKind = kind;
        filter->PrepareImageFilter(&previewKind);
        CImageFilter* pixels = filter->GetImageFilter();
        if (!pixels)
            continue;
        VRect srcRect{};
        TChannelMap srcMap{};
        int srcMode = run.mode;
        // A filter that cannot answer here answers again tile by tile.
        if (pixels->CalculateSrcInfo(&srcRect, &srcMap, &srcMode, &area, &run.map, run.mode) != kNoErr ||
            !sameRect(srcRect, area))
            return false;
    }
    return true;
}

// Runs the item's enabled filters in their order on its one channel, each working on what the one
// before left there. Failures of the pixel calls leave as a thrown TStop, so a normal return is
// kNoErr. Preparing a filter comes before fetching its image filter, and filters without one are
// skipped.
int16_t CPILayerVaricomp::_itemPixels(CPILayerPort* src, const TViewRun& run, const VRect& area, int32_t kind,
                                      CSeparationItem& item, int position)
{
    PSChannelPortsSuite1* suite = GetChannelPortsSuite();
    CMemoryController* mc = GetMemoryController();
    CPILayerPort* port = run.port;
    const TChannelMap allAlpha = mapOf(0, 0, kAll);
    const TChannelMap bit = ItemMap(position);
    // The channel is filled before the first filter; a filter that reads
    // the design fills it in its own pass.
    bool filled = false;
    // Does its work once for each call of _itemPixels; a second fill would wipe out the results of
    // the filters already run.
    auto fill = [&] {
        if (!filled)
            check(UPSLayerProcs::PSFilterPixels(suite, mc, port, bit, area, false, _fill.get()));
        filled = true;
    };
    for (int f = 0; f < item.CountFilters(); ++f) {
        CSeparationFilter* filter = item.GetFilter(f);
        if (!filter || !filter->GetEnable())
            continue;
        int32_t previewKind = kind;
        filter->PrepareImageFilter(&previewKind);
        CImageFilter* pixels = filter->GetImageFilter();
        if (!pixels)
            continue;
        const uint32_t k = filter->GetClassID();
        if (!readsSource(k) && k != kMedian && k != kSeparationKind)
            continue;
        VRect srcRect{};
        TChannelMap srcMap{};
        int srcMode = run.mode;
        // Passed on as the filter answers it, so srcRect may be larger than the area being
        // written.
        check(pixels->CalculateSrcInfo(&srcRect, &srcMap, &srcMode, &area, &run.map, run.mode));
        if (readsSource(k)) {
            CFilledFirstIF filledFirst(_fill.get(), pixels);
            // The first filter that reads the source runs wrapped together with the fill, and
            // later ones run alone on the channel as it stands. With two such filters, filledFirst
            // is used for the first and pixels itself for the second.
            CImageFilter* pass = filled ? pixels : &filledFirst;
            filled = true;
            check(UPSLayerProcs::PSFilterPixels(suite, mc, src, srcMap, port, bit, srcRect, area.left,
                                                area.top, IsSrcInterlaced(), IsDstInterlaced(), pass));
        } else if (k == kMedian) {
            // The port is both source and destination here, so the channel must hold its starting
            // values before it is read.
            fill();
            // Grown source rows: the bands are cut to match the tile's.
            _median->SetInner(pixels);
            check(UPSLayerProcs::PSFilterPixelsByDst(suite, mc, port, allAlpha, port, bit, port, area,
                                                     _median.get(), false));
        } else {
            // This filter reads item channels of the port, which is why _run finishes an item over
            // all dirty tiles before it starts the next.
            fill();
            check(UPSLayerProcs::PSFilterPixels(suite, mc, port, allAlpha, port, bit, srcRect, area.left,
                                                area.top, IsSrcInterlaced(), IsDstInterlaced(), pixels));
        }
    }
    // An item with no usable filter still gets a filled channel; otherwise old pixels would be
    // marked clean.
    fill();
    return kNoErr;
}

// Completes a batch once its item channels are up to date: copies the source composite, composes
// the coverage from the enabled items and inverts it if asked. Pixel failures are thrown, except
// those of the inversion, which go out through the last argument.
int16_t CPILayerVaricomp::_finishPixels(CPILayerPort* src, const TViewRun& run, const VRect& area,
                                        int16_t& inverted)
{
    PSChannelPortsSuite1* suite = GetChannelPortsSuite();
    CMemoryController* mc = GetMemoryController();
    CPILayerPort* port = run.port;
    const TChannelMap composite = mapOf(run.map.composite, 0, 0);
    const TChannelMap coverage = mapOf(0, 1, 0);
    const int count = _separation ? _separation->CountItems() : 0;
    const int withChannel = std::min(count, int(kItemLimit));

    if (count == 0)
        check(UPSLayerProcs::PSFilterPixels(suite, mc, port, ItemMap(0), area, false, _fill.get()));
    // Copied to the same place in the port, so the composite passes through the layer unchanged.
    check(UPSLayerProcs::PSCopyPixels(suite, mc, src, composite, port, composite, area, area.left, area.top));
    TChannelMap enabled = mapOf(0, 0, 0);
    int enabledCount = 0;
    for (int i = 0; i < withChannel; ++i)
        if (CSeparationItem* item = _separation->GetSeparationItem(i); item && item->GetEnable()) {
            // Disabled items keep their channel but are left out of this map and so add nothing to
            // the coverage.
            enabled.extra |= uint64_t(1) << i;
            ++enabledCount;
        }
    // One pass over the enabled items' channels when each of them has its
    // channel in the port; else a step for each.
    PIChannelPort ports[CPILayerPort::kMaxChannels];
    int32_t channels = 0, transparency = -1;
    if (enabledCount > 0)
        port->GetChannelPortArray(enabled, ports, channels, transparency);
    // If 3 items are enabled and only 2 channels are found, the single pass would miss one, so the
    // slower path is taken. With no enabled items that path leaves the coverage at its fill value.
    if (enabledCount > 0 && channels == enabledCount) {
        CCoverageIF pass(_fill.get(), _coverage.get());
        check(UPSLayerProcs::PSFilterPixels(suite, mc, port, enabled, port, coverage, area, area.left, area.top,
                                            false, false, &pass));
    } else {
        // The coverage is both a source and the destination of each step below, so it needs a
        // defined start before the first item is composed into it.
        check(UPSLayerProcs::PSFilterPixels(suite, mc, port, coverage, area, false, _fill.get()));
        for (int i = 0; i < withChannel; ++i)
            if (enabled.extra & (uint64_t(1) << i))
                check(UPSLayerProcs::PSCompositionPixels(suite, mc, port, coverage, port, ItemMap(i), port,
                                                         coverage, area, area.left, area.top, area.left, area.top,
                                                         _coverage.get()));
    }
    // Comes after the composition because it works in place on the finished coverage.
    if (_invert) {
        VRect invertRect{};
        TChannelMap invertMap = coverage;
        int invertMode = run.mode;
        inverted =
            _invertFilter->CalculateSrcInfo(&invertRect, &invertMap, &invertMode, &area, &coverage, run.mode);
        // The code is kept and not passed to check, so composite and coverage stay usable and the
        // walk goes on.
        if (inverted == kNoErr)
            inverted =
                UPSLayerProcs::PSFilterPixels(suite, mc, port, coverage, area, false, _invertFilter.get());
    } else {
        inverted = kNoErr;
    }
    return kNoErr;
}
