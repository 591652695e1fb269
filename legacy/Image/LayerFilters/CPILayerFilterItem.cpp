/*
 * Makes one CImageFilter usable as a link of the chain, with a separate view for each view id that
 * holds the port, the dirty status, the tile grid and the prepared destination. Calls with an id
 * look the view up and do nothing, or answer false, null or an error, when it is missing; calls
 * without one go through _eachView. DoPrepare passes the destination to the view, and DoFilter
 * reads it back with _viewRun. The dirty tiles are then computed one by one, CalculateSrcInfo
 * finding the source and _filterTile making the pixels.
 */
#include "CPILayerFilterItem.h"

#include "CPILayerFilterCTNR.h"

#include "CBitMap2D.h"
#include "CImageFilter.h"
#include "CPILayerPort.h"
#include "TUnlockScope.h"
#include "UImageIterator.h"
#include "UPSLayerProcs.h"

#include <cstring>

namespace {

// The items of the view container: the view, its id, its link.
struct ViewItem {
    CPILayerView* view;
    int32_t id;
    int32_t sync;
};
// An 8-byte pointer and two 4-byte integers make 16; with 4-byte pointers it would be 12 and the
// build stops. GetItem gets only the address of such a record, so the layout has to match the
// container's items.
static_assert(sizeof(ViewItem) == 16, "a view item is 16 bytes");

} // namespace

CPILayerFilterItem::CPILayerFilterItem(PSChannelPortsSuite1* suite, CMemoryController* controller,
                                       CImageFilter* filter)
    : CPILayerFilter(suite, controller), _filter(filter), _views(new CPILayerViewCTNR(suite, controller))
{
}

CPILayerFilterItem::~CPILayerFilterItem()
{
    // The views belong to this object. The image filter is not deleted here, so whoever passed it
    // in has to keep it alive as long as it is used.
    delete _views;
}

CPILayerView* CPILayerFilterItem::_view(int view)
{
    return _views->GetView(view);
}

// The count is read once, and positions without a view are skipped. The function passed in must
// not add or remove views, as that would shift the items under the loop.
template <typename F> void CPILayerFilterItem::_eachView(F f)
{
    const int count = _views->CountItems();
    for (int i = 0; i < count; ++i) {
        ViewItem item{};
        if (_views->GetItem(i, &item) && item.view)
            f(*item.view);
    }
}

int CPILayerFilterItem::CreateView(CListener* listener, int view)
{
    const int id = _views->CreateView(listener, view);
    // The new view is the last item.
    ViewItem item{};
    if (_views->GetItem(_views->CountItems() - 1, &item) && item.view) {
        // Enable and SetTileSize reach only the views that exist when they are called, so a new
        // view is brought up to date here. A zero tile size means none was set, and the view keeps
        // its own.
        item.view->Enable(_enabled != 0);
        if (_tileSize.v != 0 && _tileSize.h != 0)
            item.view->SetTileSize(_tileSize);
    }
    return id;
}

void CPILayerFilterItem::DisposeView(int view)
{
    _views->DisposeView(view);
}

bool CPILayerFilterItem::ExistView(int view)
{
    return _view(view) != nullptr;
}

// The id -1 stands for all views, here and in InvalidateView. Only the port is freed; the view
// stays in the list, unlike after DisposeView.
void CPILayerFilterItem::FreeView(int view)
{
    if (view == -1)
        _eachView([](CPILayerView& v) { v.FreeViewPort(); });
    else if (CPILayerView* v = _view(view))
        v->FreeViewPort();
}

void CPILayerFilterItem::InvalidateView(int view, unsigned char dirty)
{
    if (view == -1)
        _eachView([dirty](CPILayerView& v) { v.Invalidate(dirty); });
    else if (CPILayerView* v = _view(view))
        v->Invalidate(dirty);
}

void CPILayerFilterItem::Dirty(unsigned char dirty, const VRect* rect)
{
    _eachView([dirty, rect](CPILayerView& v) { v.Dirty(dirty, rect); });
}

void CPILayerFilterItem::Dirty(unsigned char dirty, int view, const VRect* rect)
{
    if (CPILayerView* v = _view(view))
        v->Dirty(dirty, rect);
}

bool CPILayerFilterItem::IsDirty(int view, const VRect* rect)
{
    CPILayerView* v = _view(view);
    return v && v->IsDirty(rect);
}

void CPILayerFilterItem::Dirty(unsigned char dirty, unsigned column, unsigned row)
{
    _eachView([=](CPILayerView& v) { v.Dirty(dirty, int(column), int(row)); });
}

void CPILayerFilterItem::Dirty(unsigned char dirty, unsigned column, unsigned row, int view)
{
    if (CPILayerView* v = _view(view))
        v->Dirty(dirty, int(column), int(row));
}

bool CPILayerFilterItem::IsDirty(unsigned column, unsigned row, int view)
{
    CPILayerView* v = _view(view);
    return v && v->IsDirty(int(column), int(row));
}

void CPILayerFilterItem::Dirty(unsigned char dirty, const TChannelMap*, const VRect* rect)
{
    // Plain views have no bit a channel: the tiles are marked whatever the map.
    Dirty(dirty, rect);
}

void CPILayerFilterItem::Dirty(unsigned char dirty, unsigned column, unsigned row, const TChannelMap*)
{
    Dirty(dirty, column, row);
}

// A null map is no error and does nothing. All views are tried even after a failure, and the first
// error is the one returned.
int16_t CPILayerFilterItem::_eachViewChannels(const TChannelMap* map, bool create)
{
    if (!map)
        return kNoErr;
    int16_t result = kNoErr;
    _eachView([&](CPILayerView& v) {
        const int16_t code = create ? v.CreateChannels(*map) : v.DisposeChannels(*map);
        if (result == kNoErr)
            result = code;
    });
    return result;
}

int16_t CPILayerFilterItem::CreateChannels(const TChannelMap* map)
{
    return _eachViewChannels(map, true);
}

int16_t CPILayerFilterItem::DisposeChannels(const TChannelMap* map)
{
    return _eachViewChannels(map, false);
}

void CPILayerFilterItem::Enable(unsigned char enable)
{
    _eachView([enable](CPILayerView& v) { v.Enable(enable != 0); });
    _enabled = enable;
}

void CPILayerFilterItem::Enable(unsigned char enable, int view)
{
    if (CPILayerView* v = _view(view))
        v->Enable(enable != 0);
    // Raised even if the view does not exist, so a view created later starts enabled. Disabling a
    // single view leaves the flag alone.
    if (enable == 1)
        _enabled = 1;
}

// A missing view counts as disabled, so the container passes over this filter instead of running
// into kMissingErr.
bool CPILayerFilterItem::IsEnable(int view)
{
    CPILayerView* v = _view(view);
    return v && v->IsEnable();
}

void CPILayerFilterItem::SetTileSize(VPoint size)
{
    _tileSize = size;
    _views->SetTileSize(size);
}

CPILayerPort* CPILayerFilterItem::GetLayerPort(int view)
{
    CPILayerView* v = _view(view);
    return v ? v->GetViewPort() : nullptr;
}

CBitMap2D* CPILayerFilterItem::GetLayerStatus(int view)
{
    CPILayerView* v = _view(view);
    return v ? v->GetViewStatus() : nullptr;
}

bool CPILayerFilterItem::GetColorProfileName(char* name, int length)
{
    // The empty name with false tells the container's search to go on to the filters before this
    // one.
    if (name && length > 0)
        name[0] = '\0';
    return false;
}

qelTypes::TChannelMap CPILayerFilterItem::SourceMapOf(const TChannelMap* dstMap, const TChannelMap* layerMap)
{
    // Destination words equal to kSourceChannels are placeholders for the layer's own word at the
    // same place; other words stay. With words 5 and kSourceChannels and a layer map of 1 and 2,
    // the result starts 5, 2. Without a layer map the placeholders remain.
    TChannelMap map = CopyMap(dstMap);
    if (layerMap) {
        for (int s = 0; s < 7; ++s)
            if (*ChannelWord(map, s) == kSourceChannels)
                *ChannelWord(map, s) = ChannelWord(*layerMap, s);
        std::memcpy(map.reserved, layerMap->reserved, sizeof map.reserved);
    }
    return map;
}

int16_t CPILayerFilterItem::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode,
                                             double* srcRate, double* cost, const VRect* dstRect,
                                             const TChannelMap* dstMap, int dstMode, double dstRate,
                                             const TChannelMap* layerMap, int view)
{
    CPILayerView* v = _view(view);
    if (!v)
        return kMissingErr;
    const TChannelMap map = SourceMapOf(dstMap, layerMap);
    // DoFilter puts its area through the same SnapToTiles call, so the source asked of the filters
    // before matches the tiles computed here.
    const VRect rect =
        SnapToTiles(dstRect ? *dstRect : VRect{}, v->GetTileSize(), v->GetTileOrigin(), v->GetViewRect());
    if (srcRate)
        *srcRate = dstRate;
    // The cost is the number of destination pixels, 32768 for 256 by 128. Each side is converted
    // before multiplying, so a large area cannot overflow an integer product.
    if (cost)
        *cost = double(rect.right - rect.left) * double(rect.bottom - rect.top);
    if (!_filter) {
        // Without an image filter the source is the destination.
        if (srcRect)
            *srcRect = rect;
        if (srcMap)
            *srcMap = map;
        if (srcMode)
            *srcMode = dstMode;
        return kNoErr;
    }
    VRect sr{};
    TChannelMap sm{};
    int mode = dstMode;
    // The answers below are written whatever the code, so a filter that fails without writing
    // yields an empty rectangle, a zero map and the destination's mode. Only a missing view leaves
    // the caller's values untouched.
    const int16_t code = _filter->CalculateSrcInfo(&sr, &sm, &mode, &rect, &map, dstMode);
    if (srcRect)
        *srcRect = sr;
    if (srcMap)
        *srcMap = sm;
    if (srcMode)
        *srcMode = mode;
    return code;
}

int16_t CPILayerFilterItem::DoParameters(const TChannelMap*, int)
{
    return kNoErr;
}

int16_t CPILayerFilterItem::DoFinish(int)
{
    return kNoErr;
}

int16_t CPILayerFilterItem::DoPrepare(VRect filterRect, VRect dstRect, const TChannelMap* dstMap, int mode,
                                      double rate, const TChannelMap* srcMap, int depth,
                                      unsigned char* changed, int view)
{
    CPILayerView* v = _view(view);
    if (!v)
        return kMissingErr;
    TChannelMap map = CopyMap(dstMap);
    TChannelMap source = CopyMap(srcMap);
    bool reset = false;
    const int16_t code = v->DoPrepare(filterRect, dstRect, map, mode, rate, source, depth, &reset);
    // A reset of the view is reported as a change, and the container gathers these flags over all
    // its filters.
    if (changed)
        *changed = reset ? 1 : 0;
    return code;
}

int16_t CPILayerFilterItem::_viewRun(int view, TViewRun& run)
{
    CPILayerView* v = _view(view);
    if (!v)
        return kMissingErr;
    run.view = v;
    run.origin = v->GetTileOrigin();
    run.size = v->GetTileSize();
    run.rect = v->GetViewRect();
    run.port = v->GetViewPort();
    run.status = v->GetViewStatus();
    run.map = v->GetViewMap();
    run.mode = v->GetViewMode();
    run.rate = v->GetViewRate();
    // Tested before the port and status, so an empty view is reported as empty even if it has
    // neither. A tile size of zero or less is refused because it gives no grid to walk.
    if (EmptyRect(run.rect))
        return kEmptyViewErr;
    if (!run.port || !run.status || run.size.h <= 0 || run.size.v <= 0)
        return kMissingErr;
    return kNoErr;
}

int16_t CPILayerFilterItem::DoFilter(CPILayerPort* srcPort, const VRect* dstRect, const TChannelMap* layerMap,
                                     unsigned char* changed, double* done, double* total, int view)
{
    if (changed)
        *changed = 0;
    TViewRun run;
    if (const int16_t code = _viewRun(view, run); code != kNoErr)
        return code;
    if (!_canFilter())
        return kNothingToRun;
    try {
        BusyScope busy(*this);
        const VRect area = SnapToTiles(dstRect ? *dstRect : run.rect, run.size, run.origin, run.rect);
        if (EmptyRect(area))
            return kNoErr;
        // The lambda computes one tile and asks for the source of that tile alone, not of the
        // whole area. Placeholders in the view's map are resolved there through layerMap.
        return _computeDirtyTiles(run, area, changed, done, total, [&](const VRect& tile) -> int16_t {
            VRect srcRect{};
            TChannelMap srcMap{};
            int srcMode = 0;
            double srcRate = 0, cost = 0;
            const int16_t code = CalculateSrcInfo(&srcRect, &srcMap, &srcMode, &srcRate, &cost, &tile,
                                                  &run.map, run.mode, run.rate, layerMap, view);
            if (code != kNoErr)
                return code;
            return _filterTile(srcPort, srcMap, srcRect, run.port, run.map, tile);
        });
    } catch (int16_t code) {
        // kAbortRaised is not handed on; callers see kFailedErr in its place.
        return code == kAbortRaised ? kFailedErr : code;
    } catch (...) {
        return kFailedErr;
    }
}

int16_t CPILayerFilterItem::_filterTile(CPILayerPort* srcPort, const TChannelMap& srcMap, const VRect& srcRect,
                                        CPILayerPort* port, const TChannelMap& viewMap, const VRect& tile)
{
    // With a source, pixels are read from srcRect and written from the tile's top left corner. An
    // image filter that asks for no source works on the tile in the destination port itself.
    if (!EmptyRect(srcRect))
        return UPSLayerProcs::PSFilterPixels(GetChannelPortsSuite(), GetMemoryController(), srcPort, srcMap, port,
                                             viewMap, srcRect, tile.left, tile.top, _srcInterlaced, _dstInterlaced,
                                             _filter);
    return UPSLayerProcs::PSFilterPixels(GetChannelPortsSuite(), GetMemoryController(), port, viewMap, tile,
                                         _dstInterlaced, _filter);
}

void CPILayerFilterItem::ListenToMessage(int32_t message, void* parameter)
{
    // Pixels made with the old data are stale, so all views are marked once the filter has the new
    // data. Only this filter is marked; the container's DoFilter takes the following ones along
    // when this one recomputes. The message does not reach the base class.
    if (message == kMsgFilterData) {
        if (_filter)
            _filter->SetFilterData(static_cast<char*>(parameter));
        Dirty(1, nullptr);
        return;
    }
    CPILayerFilter::ListenToMessage(message, parameter);
}

void CPILayerFilterItem::EnableThroughContainer(unsigned char enable, int view)
{
    // The cast holds because AddFilter is where a container sets itself as the link. EnableFilter
    // calls back into Enable and then marks this filter and those after it, so Enable itself must
    // not call this method, or the two would recurse.
    if (auto* container = static_cast<CPILayerFilterCTNR*>(GetFilterContainer()))
        container->EnableFilter(enable, this, view);
    else
        Enable(enable, view);
}

void CPILayerFilterItem::DirtyThroughContainer()
{
    // The container marks this filter and the ones after it, leaving out those disabled as a
    // whole. Without a container the marks are set regardless, and the qualified call goes to this
    // class's own Dirty even if a subclass overrides it.
    if (auto* container = static_cast<CPILayerFilterCTNR*>(GetFilterContainer()))
        container->DirtyFilter(1, this, nullptr);
    else
        CPILayerFilterItem::Dirty(1, nullptr);
}
