/*
 * Runs an ordered chain of filters as though it were one filter. Questions about the result, such
 * as port, status and dirtiness, go to the last filter enabled for the view, while settings and
 * marks are handed down to the entries. DoPrepare must come before DoFilter: it gives the enabled
 * filters their destinations from last to first and stores the container's own. DoFilter starts
 * from that stored map, mode and rate, works out each rectangle backwards, then computes pixels
 * forwards. Apart from plain index lookups, walks use a copy of the list from _snapshot.
 */
#include "CPILayerFilterCTNR.h"

#include "CListIterator.h"

#include <algorithm>

#include <cstring>

CPILayerFilterCTNR::CPILayerFilterCTNR(PSChannelPortsSuite1* suite, CMemoryController* controller,
                                       const TChannelMap* srcMap, const TLayerSrcDesc* srcDesc)
    : CPILayerFilter(suite, controller), _filters(controller, sizeof(Entry))
{
    // DoFilter starts from this map even when no DoPrepare has run, so it is put in its cleared
    // state here instead of staying all zero.
    ClearMap(_preparedMap);
    _srcMap = CopyMap(srcMap);
    if (srcDesc)
        _srcDesc = *srcDesc;
}

CPILayerFilterCTNR::~CPILayerFilterCTNR() = default;

// The list -----------------------------------------------------------------

std::vector<CPILayerFilterCTNR::Entry> CPILayerFilterCTNR::_snapshot()
{
    // The locking iterator lives only in this method, so the lock is gone by the time a caller
    // starts calling filters. The copy holds plain pointers: a filter taken out during a walk is
    // still called by that walk and must stay alive until it ends.
    std::vector<Entry> entries;
    CLockedListIterator it(&_filters, CListIterator::kBeforeFirst);
    Entry entry{};
    while (it.Next(&entry))
        entries.push_back(entry);
    return entries;
}

// The first match wins, so a filter added twice is found at its first place: in A, B, A the filter
// after A is B and there is none before it. Null gives -1, because AddFilter lets no null into the
// list.
int CPILayerFilterCTNR::_indexOf(const CPILayerFilter* f)
{
    const std::vector<Entry> entries = _snapshot();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].filter == f)
            return int(i);
    return -1;
}

int CPILayerFilterCTNR::CountFilters()
{
    return _filters.CountItems();
}

// The container refuses itself because every forwarded call would otherwise recurse without end.
// The link back to the container is set only after the entry is in the list, so a failed add
// leaves the filter as it was. The entry's rectangle stays zero until a DoFilter pass writes it.
int CPILayerFilterCTNR::AddFilter(CPILayerFilter* f)
{
    if (!f || f == this)
        return -1;
    const Entry entry{f, VRect{}};
    if (_filters.AddItems(&entry, 1) < 0)
        return -1;
    f->SetFilterContainer(this);
    return _filters.CountItems() - 1;
}

CPILayerFilter* CPILayerFilterCTNR::DeleteFilter(int index)
{
    // The entry is read before the removal, since its pointer is the return value and the filter
    // is not deleted here.
    Entry entry{};
    if (index < 0 || index >= _filters.CountItems() || !_filters.GetItem(index, &entry))
        return nullptr;
    // The followers move down by one, so marking starts at the index itself: removing 1 from A, B,
    // C leaves C at 1.
    _filters.RemoveItemsAt(index, 1);
    // What followed the removed filter now reads another source.
    _markFrom(size_t(index), nullptr, [](CPILayerFilter& g) { g.Dirty(1, nullptr); });
    return entry.filter;
}

CPILayerFilter* CPILayerFilterCTNR::GetFilter(int index)
{
    Entry entry{};
    if (index < 0 || index >= _filters.CountItems() || !_filters.GetItem(index, &entry))
        return nullptr;
    return entry.filter;
}

// For the last filter index + 1 equals the count, and the range check in GetFilter turns that into
// null.
CPILayerFilter* CPILayerFilterCTNR::GetNextFilter(const CPILayerFilter* f)
{
    const int index = _indexOf(f);
    return index < 0 ? nullptr : GetFilter(index + 1);
}

CPILayerFilter* CPILayerFilterCTNR::GetPreviousFilter(const CPILayerFilter* f)
{
    const int index = _indexOf(f);
    // Below 1 covers both cases without an answer: -1 for a filter not in the list and 0 for the
    // first one.
    return index < 1 ? nullptr : GetFilter(index - 1);
}

// An entry holds one rectangle, whatever the view, so the answer belongs to the last DoFilter pass
// that reached this filter. Zero comes back both for a bad index and for an entry no pass has
// reached yet.
qelTypes::VRect CPILayerFilterCTNR::GetFilterRect(int index)
{
    Entry entry{};
    if (index < 0 || index >= _filters.CountItems() || !_filters.GetItem(index, &entry))
        return VRect{};
    return entry.rect;
}

void CPILayerFilterCTNR::EnableFilter(unsigned char enable, int index)
{
    CPILayerFilter* f = GetFilter(index);
    if (!f)
        return;
    f->Enable(enable);
    // The filter is marked directly because _markFrom passes over disabled filters and this one
    // may just have been switched off. The filters after it are marked either way, since their
    // input now comes from another port.
    f->Dirty(1, nullptr);
    _markFrom(size_t(index) + 1, nullptr, [](CPILayerFilter& g) { g.Dirty(1, nullptr); });
}

void CPILayerFilterCTNR::EnableFilter(unsigned char enable, int index, int view)
{
    CPILayerFilter* f = GetFilter(index);
    if (!f)
        return;
    f->Enable(enable, view);
    f->Dirty(1, view, nullptr);
    // Here both the choice of filters and the mark are limited to the one view, so the results of
    // other views stay valid.
    _markFrom(size_t(index) + 1, &view, [view](CPILayerFilter& g) { g.Dirty(1, view, nullptr); });
}

void CPILayerFilterCTNR::EnableFilter(unsigned char enable, const CPILayerFilter* f)
{
    const int index = _indexOf(f);
    if (index >= 0)
        EnableFilter(enable, index);
}

void CPILayerFilterCTNR::EnableFilter(unsigned char enable, const CPILayerFilter* f, int view)
{
    const int index = _indexOf(f);
    if (index >= 0)
        EnableFilter(enable, index, view);
}

bool CPILayerFilterCTNR::IsEnableFilter(int index)
{
    CPILayerFilter* f = GetFilter(index);
    return f && f->IsEnable();
}

bool CPILayerFilterCTNR::IsEnableFilter(int index, int view)
{
    CPILayerFilter* f = GetFilter(index);
    return f && f->IsEnable(view);
}

// Storing a new map marks no tiles, so pixels already computed stay until something dirties them.
// A later DoPrepare without a map of its own may replace the stored one, see _runSourceMap.
void CPILayerFilterCTNR::SetSrcChannelMap(const TChannelMap* map)
{
    if (map)
        _srcMap = *map;
}

void CPILayerFilterCTNR::SetSrcDescription(const TLayerSrcDesc* desc)
{
    if (desc)
        _srcDesc = *desc;
}

// Forwarded operations ----------------------------------------------------------

int CPILayerFilterCTNR::CreateView(CListener* listener, int view)
{
    // The first filter draws the id, the others create their view under it.
    for (const Entry& e : _snapshot())
        view = e.filter->CreateView(listener, view);
    // This is the last filter's answer. With an empty list the id passed in comes back unchanged
    // and no view has been made.
    return view;
}

void CPILayerFilterCTNR::DisposeView(int view)
{
    for (const Entry& e : _snapshot())
        e.filter->DisposeView(view);
}

// One filter with the view is enough, so true does not mean that a filter added after CreateView
// has it as well.
bool CPILayerFilterCTNR::ExistView(int view)
{
    for (const Entry& e : _snapshot())
        if (e.filter->ExistView(view))
            return true;
    return false;
}

void CPILayerFilterCTNR::FreeView(int view)
{
    for (const Entry& e : _snapshot())
        e.filter->FreeView(view);
}

void CPILayerFilterCTNR::InvalidateView(int view, unsigned char dirty)
{
    for (const Entry& e : _snapshot())
        e.filter->InvalidateView(view, dirty);
}

// A failure does not stop the walk, and the first error is kept. If the second of three filters
// fails, the third is still called and the second one's code is returned.
int16_t CPILayerFilterCTNR::_eachChannels(const TChannelMap* map, bool create)
{
    int16_t result = kNoErr;
    for (const Entry& e : _snapshot()) {
        const int16_t code = create ? e.filter->CreateChannels(map) : e.filter->DisposeChannels(map);
        if (result == kNoErr)
            result = code;
    }
    return result;
}

int16_t CPILayerFilterCTNR::CreateChannels(const TChannelMap* map)
{
    return _eachChannels(map, true);
}

int16_t CPILayerFilterCTNR::DisposeChannels(const TChannelMap* map)
{
    return _eachChannels(map, false);
}

void CPILayerFilterCTNR::SetTileSize(VPoint size)
{
    for (const Entry& e : _snapshot())
        e.filter->SetTileSize(size);
}

void CPILayerFilterCTNR::Dirty(unsigned char dirty, const VRect* rect)
{
    // The lambda copies the pointer, not the rectangle. _markFrom runs it before returning, so the
    // caller's rectangle has to live only for the length of this call.
    _markFrom(0, nullptr, [=](CPILayerFilter& g) { g.Dirty(dirty, rect); });
}

void CPILayerFilterCTNR::Dirty(unsigned char dirty, unsigned column, unsigned row)
{
    _markFrom(0, nullptr, [=](CPILayerFilter& g) { g.Dirty(dirty, column, row); });
}

void CPILayerFilterCTNR::Dirty(unsigned char dirty, int view, const VRect* rect)
{
    _markFrom(0, &view, [=](CPILayerFilter& g) { g.Dirty(dirty, view, rect); });
}

void CPILayerFilterCTNR::Dirty(unsigned char dirty, unsigned column, unsigned row, int view)
{
    _markFrom(0, &view, [=](CPILayerFilter& g) { g.Dirty(dirty, column, row, view); });
}

// The container's output is that of the last filter still switched on. With A and B enabled and C
// disabled for the view, B answers, and its port and status stand for the whole chain.
CPILayerFilter* CPILayerFilterCTNR::_lastEnabled(int view)
{
    const std::vector<Entry> entries = _snapshot();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->filter->IsEnable(view))
            return it->filter;
    return nullptr;
}

// Only the last enabled filter is asked. A mark on an earlier filter shows here only if it was
// also spread to the later ones, as DirtyFilter and EnableFilter do; a mark set on one filter
// directly does not.
bool CPILayerFilterCTNR::IsDirty(int view, const VRect* rect)
{
    CPILayerFilter* f = _lastEnabled(view);
    return f && f->IsDirty(view, rect);
}

bool CPILayerFilterCTNR::IsDirty(unsigned column, unsigned row, int view)
{
    CPILayerFilter* f = _lastEnabled(view);
    return f && f->IsDirty(column, row, view);
}

// Null when no filter is enabled for the view, which includes an empty container.
CPILayerPort* CPILayerFilterCTNR::GetLayerPort(int view)
{
    CPILayerFilter* f = _lastEnabled(view);
    return f ? f->GetLayerPort(view) : nullptr;
}

CBitMap2D* CPILayerFilterCTNR::GetLayerStatus(int view)
{
    CPILayerFilter* f = _lastEnabled(view);
    return f ? f->GetLayerStatus(view) : nullptr;
}

void CPILayerFilterCTNR::Enable(unsigned char enable)
{
    for (const Entry& e : _snapshot())
        e.filter->Enable(enable);
    _enabled = enable;
}

void CPILayerFilterCTNR::Enable(unsigned char enable, int view)
{
    for (const Entry& e : _snapshot())
        e.filter->Enable(enable, view);
    // Enabling one view raises the overall flag, but disabling one leaves it, because other views
    // may still be on. Only the exact value 1 raises it.
    if (enable == 1)
        _enabled = 1;
}

// The answer comes from the filters and not from _enabled. An empty container is therefore enabled
// as a whole from the start but for no view, and a container around it skips it in a run.
bool CPILayerFilterCTNR::IsEnable(int view)
{
    for (const Entry& e : _snapshot())
        if (e.filter->IsEnable(view))
            return true;
    return false;
}

bool CPILayerFilterCTNR::IsBusy()
{
    // The base class answers first; after that one busy filter is enough, even if its run was not
    // started by this container.
    if (CPILayerFilter::IsBusy())
        return true;
    for (const Entry& e : _snapshot())
        if (e.filter->IsBusy())
            return true;
    return false;
}

void CPILayerFilterCTNR::SetCropPreview(unsigned char crop)
{
    const std::vector<Entry> entries = _snapshot();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        it->filter->SetCropPreview(crop);
}

// Colour space and profile name ----------------------------------------------------

int16_t CPILayerFilterCTNR::_colorSpaceBackFrom(int last)
{
    const std::vector<Entry> entries = _snapshot();
    // The callers count the list before this copy is taken, so the start is cut to what the copy
    // holds. A start of -1, from an empty list or index 0, skips the loop and gives -1. If C is
    // disabled, B answers -1 and A answers 3, a walk from C returns 3.
    for (int i = std::min(last, int(entries.size()) - 1); i >= 0; --i)
        if (entries[size_t(i)].filter->IsEnable()) {
            const int16_t space = entries[size_t(i)].filter->GetColorSpace();
            if (space != -1)
                return space;
        }
    return -1;
}

int16_t CPILayerFilterCTNR::GetColorSpace()
{
    return _colorSpaceBackFrom(CountFilters() - 1);
}

// With four filters, index 2 starts the walk at 1, index 9 starts it at 3, and index 0 leaves
// nothing to ask and gives -1.
int16_t CPILayerFilterCTNR::GetColorSpace(int index)
{
    // Only the filters before the index: what the filter at index reads.
    return _colorSpaceBackFrom(index >= CountFilters() ? CountFilters() - 1 : index - 1);
}

// Unlike the overload by index, this one includes the filter itself: for the filter at 2 the walk
// starts at 2, not at 1.
int16_t CPILayerFilterCTNR::GetColorSpace(const CPILayerFilter* f)
{
    const int index = _indexOf(f);
    return index < 0 ? int16_t(-1) : _colorSpaceBackFrom(index);
}

bool CPILayerFilterCTNR::_profileNameBackFrom(int last, char* name, int length, const int* view)
{
    const std::vector<Entry> entries = _snapshot();
    for (int i = std::min(last, int(entries.size()) - 1); i >= 0; --i) {
        CPILayerFilter* f = entries[size_t(i)].filter;
        // The enable test comes first so that a disabled filter never touches the buffer. One that
        // is asked may write and still answer false, as CPILayerFilterItem does when it empties
        // the name, so the buffer means something only after true.
        if ((view ? f->IsEnable(*view) : f->IsEnable()) && f->GetColorProfileName(name, length))
            return true;
    }
    return false;
}

bool CPILayerFilterCTNR::GetColorProfileName(char* name, int length)
{
    return _profileNameBackFrom(CountFilters() - 1, name, length, nullptr);
}

bool CPILayerFilterCTNR::GetColorProfileName(char* name, int length, int view)
{
    return _profileNameBackFrom(CountFilters() - 1, name, length, &view);
}

bool CPILayerFilterCTNR::GetColorProfileName(int index, char* name, int length)
{
    return _profileNameBackFrom(index >= CountFilters() ? CountFilters() - 1 : index - 1, name, length,
                                nullptr);
}

bool CPILayerFilterCTNR::GetColorProfileName(const CPILayerFilter* f, char* name, int length)
{
    const int index = _indexOf(f);
    return index >= 0 && _profileNameBackFrom(index, name, length, nullptr);
}

// Marking from a filter on ----------------------------------------------------------

void CPILayerFilterCTNR::_markFrom(size_t first, const int* view,
                                   const std::function<void(CPILayerFilter&)>& mark)
{
    // A start at or past the end marks nothing; EnableFilter relies on this when it passes index +
    // 1 for the last filter. Disabled filters get no mark here, and EnableFilter marks them when
    // they are switched on.
    const std::vector<Entry> entries = _snapshot();
    for (size_t i = first; i < entries.size(); ++i) {
        CPILayerFilter* f = entries[i].filter;
        if (view ? f->IsEnable(*view) : f->IsEnable())
            mark(*f);
    }
}

void CPILayerFilterCTNR::_markFrom(const CPILayerFilter* f, bool after, const int* view,
                                   const std::function<void(CPILayerFilter&)>& mark)
{
    // An unknown filter must stop here, since -1 cast to size_t would no longer be a usable start.
    // For the filter at 1 of four, after = false covers 1, 2 and 3, and after = true covers 2 and
    // 3.
    const int index = _indexOf(f);
    if (index >= 0)
        _markFrom(size_t(index) + (after ? 1 : 0), view, mark);
}

void CPILayerFilterCTNR::DirtyFilter(unsigned char dirty, const CPILayerFilter* f, const VRect* rect)
{
    _markFrom(f, false, nullptr, [=](CPILayerFilter& g) { g.Dirty(dirty, rect); });
}

void CPILayerFilterCTNR::DirtyFilter(unsigned char dirty, const CPILayerFilter* f, int view,
                                     const VRect* rect)
{
    _markFrom(f, false, nullptr, [=](CPILayerFilter& g) { g.Dirty(dirty, view, rect); });
}

void CPILayerFilterCTNR::DirtyFilter(unsigned char dirty, const CPILayerFilter* f, unsigned column,
                                     unsigned row)
{
    _markFrom(f, false, nullptr, [=](CPILayerFilter& g) { g.Dirty(dirty, column, row); });
}

void CPILayerFilterCTNR::DirtyFilter(unsigned char dirty, const CPILayerFilter* f, unsigned column,
                                     unsigned row, int view)
{
    _markFrom(f, false, nullptr, [=](CPILayerFilter& g) { g.Dirty(dirty, column, row, view); });
}

void CPILayerFilterCTNR::DirtyNextFilter(unsigned char dirty, const CPILayerFilter* f, const VRect* rect)
{
    _markFrom(f, true, nullptr, [=](CPILayerFilter& g) { g.Dirty(dirty, rect); });
}

void CPILayerFilterCTNR::DirtyNextFilter(unsigned char dirty, const CPILayerFilter* f, int view,
                                         const VRect* rect)
{
    _markFrom(f, true, &view, [=](CPILayerFilter& g) { g.Dirty(dirty, view, rect); });
}

void CPILayerFilterCTNR::DirtyNextFilter(unsigned char dirty, const CPILayerFilter* f, unsigned column,
                                         unsigned row)
{
    _markFrom(f, true, nullptr, [=](CPILayerFilter& g) { g.Dirty(dirty, column, row); });
}

void CPILayerFilterCTNR::DirtyNextFilter(unsigned char dirty, const CPILayerFilter* f, unsigned column,
                                         unsigned row, int view)
{
    _markFrom(f, true, &view, [=](CPILayerFilter& g) { g.Dirty(dirty, column, row, view); });
}

// Disabled filters get the size too, unlike the marks, so their tile grid already fits the chain
// when they are switched on.
void CPILayerFilterCTNR::SetTileSizeNextFilter(VPoint size, const CPILayerFilter* f)
{
    const int index = _indexOf(f);
    if (index < 0)
        return;
    const std::vector<Entry> entries = _snapshot();
    for (size_t i = size_t(index) + 1; i < entries.size(); ++i)
        entries[i].filter->SetTileSize(size);
}

// The protocol -------------------------------------------------------------------

qelTypes::TChannelMap CPILayerFilterCTNR::_runSourceMap(const TChannelMap* srcMap, int view, bool overwrite)
{
    // A caller's map that names a channel is used for this run alone and leaves _srcMap untouched.
    if (NamesChannel(srcMap))
        return *srcMap;
    if (overwrite) {
        // Walking backwards, the earliest filter that reads its own layer
        // channels wins.
        const std::vector<Entry> entries = _snapshot();
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            if (it->filter->IsEnable(view))
                if (const TChannelMap* own = it->filter->GetSrcChannelMap())
                    _srcMap = *own;
    }
    // DoPrepare calls with overwrite and stores its choice in _srcMap; DoFilter calls without it
    // and so reads the map that DoPrepare settled on.
    return _srcMap;
}

int16_t CPILayerFilterCTNR::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode,
                                             double* srcRate, double* cost, const VRect* dstRect,
                                             const TChannelMap* dstMap, int dstMode, double dstRate,
                                             const TChannelMap* layerMap, int view)
{
    try {
        // The running values are what the filter at hand must produce, and its source becomes the
        // demand on the filter before it. If two filters each need 2 pixels more on every side, a
        // left edge of 10 becomes 8 after the last and 6 after the first. With no enabled filter
        // the source equals the destination and the cost is 0.
        VRect rect = dstRect ? *dstRect : VRect{};
        TChannelMap map = CopyMap(dstMap);
        int mode = dstMode;
        double rate = dstRate, sum = 0;
        const std::vector<Entry> entries = _snapshot();
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            if (!it->filter->IsEnable(view))
                continue;
            // A filter that answers an error without writing passes the
            // running values through.
            VRect sr = rect;
            TChannelMap sm = map;
            int smode = mode;
            double srate = rate, c = 0;
            it->filter->CalculateSrcInfo(&sr, &sm, &smode, &srate, &c, &rect, &map, mode, rate, layerMap,
                                         view);
            rect = sr;
            map = sm;
            mode = smode;
            rate = srate;
            sum += c;
        }
        AnswerSource(srcRect, srcMap, srcMode, srcRate, cost, rect, map, mode, rate, sum);
        return kNoErr;
    } catch (int16_t code) {
        // Error codes travel as thrown int16_t values and come back as they are; whatever else is
        // thrown becomes kFailedErr, so no exception leaves this method.
        return code;
    } catch (...) {
        return kFailedErr;
    }
}

// DoFilter calls DoParameters and DoFinish of each filter around that filter's own pixels, so
// nothing is left to do for the chain as a whole.
int16_t CPILayerFilterCTNR::DoParameters(const TChannelMap*, int)
{
    return kNoErr;
}

int16_t CPILayerFilterCTNR::DoFinish(int)
{
    return kNoErr;
}

int16_t CPILayerFilterCTNR::DoPrepare(VRect filterRect, VRect dstRect, const TChannelMap* dstMap, int mode,
                                      double rate, const TChannelMap* srcMap, int depth,
                                      unsigned char* changed, int view)
{
    if (changed)
        *changed = 0;
    try {
        const TChannelMap source = _runSourceMap(srcMap, view, true);
        VRect rect = dstRect;
        TChannelMap map = CopyMap(dstMap);
        int runMode = mode;
        double runRate = rate;
        const std::vector<Entry> entries = _snapshot();
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            // Once nothing is needed from further back, the earlier filters are not prepared and
            // keep their former destinations.
            if (EmptyRect(rect) || !NamesChannel(&map))
                break;
            CPILayerFilter* f = it->filter;
            if (!f->IsEnable(view))
                continue;
            unsigned char flag = 0;
            int16_t code =
                f->DoPrepare(filterRect, rect, &map, runMode, runRate, &source, depth, &flag, view);
            if (code != kNoErr)
                return code;
            if (flag && changed)
                *changed = 1;
            VRect sr{};
            TChannelMap sm{};
            int smode = 0;
            double srate = 0, cost = 0;
            // This has to follow the filter's DoPrepare: CPILayerFilterItem works out its source
            // from the tile grid and rectangle of its view, and those belong to the destination
            // just prepared. Here an error ends the run, while the container's CalculateSrcInfo
            // ignores it.
            code = f->CalculateSrcInfo(&sr, &sm, &smode, &srate, &cost, &rect, &map, runMode, runRate,
                                       &source, view);
            if (code != kNoErr)
                return code;
            rect = sr;
            map = sm;
            runMode = smode;
            runRate = srate;
        }
        // By now the running values describe the chain's source, so the arguments are stored
        // instead. A filter that fails returns earlier and leaves the former destination in place,
        // though _srcMap may already have changed.
        _preparedRect = dstRect;
        _preparedMap = CopyMap(dstMap);
        _preparedMode = mode;
        _preparedRate = rate;
        return kNoErr;
    } catch (int16_t code) {
        return code;
    } catch (...) {
        return kFailedErr;
    }
}

int16_t CPILayerFilterCTNR::DoFilter(CPILayerPort* srcPort, const VRect* dstRect, const TChannelMap* layerMap,
                                     unsigned char* changed, double* done, double* total, int view)
{
    BusyScope busy(*this);
    if (changed)
        *changed = 0;
    try {
        const TChannelMap source = _runSourceMap(layerMap, view, false);
        // Decided once, before the loop, because the first cost makes the total nonzero. With
        // costs of 300 and 200 the total becomes 500, and a nested container that is handed 500
        // adds nothing, so no cost is counted twice.
        const bool fillTotal = total && *total == 0;
        std::vector<Entry> entries = _snapshot();

        // Backwards: what every enabled filter must produce.
        VRect rect = dstRect ? *dstRect : _preparedRect;
        // A caller may ask for another rectangle than the prepared one, but map, mode and rate
        // always come from the last DoPrepare.
        TChannelMap map = _preparedMap;
        int mode = _preparedMode;
        double rate = _preparedRate;
        for (int i = int(entries.size()) - 1; i >= 0; --i) {
            CPILayerFilter* f = entries[size_t(i)].filter;
            if (!f->IsEnable(view))
                continue;
            VRect sr{};
            TChannelMap sm{};
            int smode = 0;
            double srate = 0, cost = 0;
            if (!EmptyRect(rect) && NamesChannel(&map)) {
                const int16_t code = f->CalculateSrcInfo(&sr, &sm, &smode, &srate, &cost, &rect, &map, mode,
                                                         rate, &source, view);
                if (code != kNoErr)
                    return code;
            } else {
                // The source rectangle stays zero as well, so the walk goes on and stores an empty
                // rectangle in each earlier enabled filter. Stopping here would leave those of the
                // previous pass, and the forward walk would compute them.
                ClearMap(sm);
            }
            // The rectangle is kept twice: the forward walk reads the local copy, and
            // GetFilterRect reads the list.
            entries[size_t(i)].rect = rect;
            _filters.SetItem(i, &entries[size_t(i)]);
            if (fillTotal)
                *total += cost;
            rect = sr;
            map = sm;
            mode = smode;
            rate = srate;
        }

        // Forwards: each filter reads the output of the one before it.
        bool recomputed = false, upstreamChanged = false;
        // A disabled filter does not move the port on, so the next enabled one reads straight past
        // it.
        CPILayerPort* port = srcPort;
        for (const Entry& e : entries) {
            CPILayerFilter* f = e.filter;
            if (!f->IsEnable(view))
                continue;
            if ((recomputed || f->IsDirty(view, nullptr)) && !EmptyRect(e.rect)) {
                // New pixels before this filter make its computed tiles of
                // the pass stale: they are computed again from the new input.
                if (recomputed && upstreamChanged)
                    f->Dirty(1, view, &e.rect);
                // The order is parameters, pixels, finish. A code other than kNoErr ends the pass,
                // and the filters further on are not called.
                int16_t code = f->DoParameters(&source, view);
                if (code != kNoErr)
                    return code;
                unsigned char flag = 0;
                code = f->DoFilter(port, &e.rect, &source, &flag, done, total, view);
                if (code != kNoErr)
                    return code;
                code = f->DoFinish(view);
                if (code != kNoErr)
                    return code;
                recomputed = true;
                upstreamChanged = flag != 0;
                if (flag && changed)
                    *changed = 1;
            } else {
                recomputed = false;
                upstreamChanged = false;
            }
            // Taken even when the filter was passed over: its earlier result still stands and is
            // the input of the next one.
            port = f->GetLayerPort(view);
        }
        return kNoErr;
    } catch (int16_t code) {
        return code;
    } catch (...) {
        return kFailedErr;
    }
}
