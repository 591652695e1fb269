/*
 * Keeps two owned lists of child elements and runs drawing, rendering, measuring and hit testing
 * over them. DrawSelf and FilterSelf share one loop, _pass, and put the Start and Stop hooks
 * around it, so a derived class can prepare state for one list at a time. Filter rectangles are
 * painted first and layouts after them, and hit testing walks the same order backwards. Copies of
 * any kind go through CopyCard, which clones the children, so two cards never share one. The calls
 * made on envelopes go through a table of function pointers held once for the process.
 */
#include "CCard.h"

#include "CPILayerFilterCTNR.h"
#include "CPILayerFilterItem.h"
#include "CPILayerViewCTNR.h"

#include "CLayoutFilterRectItem.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>

CCard::CCard(CMemoryController* controller, CLayoutElement* parent) : CLayoutElement(controller, parent)
{
    InitCard();
}

CCard::CCard(const CCard& other, bool keepIndexes)
    : CLayoutElement(other.GetMemoryController(), other.GetSuper())
{
    InitCard();
    CopyCard(other, keepIndexes);
}

CCard::~CCard()
{
    DisposeCard();
}

void CCard::InitCard()
{
    _title = NString("");
    _resolution = 72.0;
    _horizontal = false;
    _filterRects.clear();
    _layouts.clear();
    _showEmptyArea = 0;
    _filterRectsEnabled = 1;
    _layoutsEnabled = 1;
    AddOptionName("STRING=");
}

void CCard::DisposeCard()
{
    Empty();
}

CLayoutElement* CCard::Clone(CLayoutElement* parent) const
{
    auto* copy = new CCard(GetMemoryController(), parent);
    *copy = *this;
    return copy;
}

CCard& CCard::operator=(const CCard& other)
{
    // CopyCard empties this card before it reads the other one, so copying a card onto itself
    // would delete the children it is about to clone.
    if (this != &other)
        CopyCard(other, false);
    return *this;
}

void CCard::CopyCard(const CCard& other, bool keepIndexes)
{
    CopyLayoutElement(other, true);
    _title = other._title;
    _resolution = other._resolution;
    _horizontal = other._horizontal;
    // The old children go first, because the loops below append to the lists and would otherwise
    // add to them.
    Empty();
    // An index of -1 replaces the child's own when indexes are not kept: a child with index 7
    // arrives with 7 or with -1.
    for (CLayoutFilterRectItem* item : other._filterRects)
        NewFilterRect(*item, keepIndexes ? item->GetDataIndex() : -1);
    for (CLayoutElement* item : other._layouts)
        NewLayoutEnvelop(*item, keepIndexes ? item->GetDataIndex() : -1);
    _showEmptyArea = other._showEmptyArea;
    _filterRectsEnabled = other._filterRectsEnabled;
    _layoutsEnabled = other._layoutsEnabled;
}

CLayoutFilterRectItem* CCard::NewFilterRect(const CLayoutFilterRectItem& item, int32_t index)
{
    auto* copy = dynamic_cast<CLayoutFilterRectItem*>(item.Clone(this));
    if (!copy)
        return nullptr;
    copy->SetDataIndex(index);
    _filterRects.push_back(copy);
    return copy;
}

CLayoutElement* CCard::NewLayoutEnvelop(const CLayoutElement& item, int32_t index)
{
    CLayoutElement* copy = item.Clone(this);
    if (!copy)
        return nullptr;
    copy->SetDataIndex(index);
    _layouts.push_back(copy);
    return copy;
}

CLayoutFilterRectItem* CCard::NewFilterRect(void* data, CPILayerFilterCTNR* filters, int32_t filterIndex)
{
    // The card becomes the parent and passes on its own memory controller. Unlike the cloning
    // overload, this one sets no data index.
    auto* item = new CLayoutFilterRectItem(GetMemoryController(), this, data, filters, filterIndex);
    _filterRects.push_back(item);
    return item;
}

void CCard::DisposeFilterRect(CLayoutFilterRectItem* item)
{
    if (!item)
        return;
    // Ownership is decided by membership in the list: a pointer that is not found is neither
    // removed nor deleted. A found one leaves the list before its deletion, so no dangling pointer
    // stays behind.
    if (auto it = std::find(_filterRects.begin(), _filterRects.end(), item); it != _filterRects.end()) {
        _filterRects.erase(it);
        delete item;
    }
}

void CCard::DisposeLayoutEnvelop(CLayoutElement* item)
{
    if (!item)
        return;
    if (auto it = std::find(_layouts.begin(), _layouts.end(), item); it != _layouts.end()) {
        _layouts.erase(it);
        delete item;
    }
}

// Clearing the lists after the deletions makes a repeated call harmless, which matters because
// CopyCard, ResetForLoad and the destructor (through DisposeCard) all come here.
void CCard::Empty()
{
    for (CLayoutFilterRectItem* item : _filterRects)
        delete item;
    _filterRects.clear();
    for (CLayoutElement* item : _layouts)
        delete item;
    _layouts.clear();
}

void CCard::Reset()
{
    for (CLayoutFilterRectItem* item : _filterRects)
        item->Reset();
    for (CLayoutElement* item : _layouts)
        item->Reset();
    CLayoutElement::Reset();
}

void CCard::GetTitle(char* buffer, int size) const
{
    const std::string& bytes = _title.DataBOM();
    // The title is copied whole or not at all, never cut. A title of 5 bytes needs a size of 6:
    // with 5 the test 5 >= 5 returns, with 6 the copy takes 5 bytes and the NUL. The size is
    // tested for being positive before the cast, since a negative one would turn into a huge
    // unsigned number.
    if (!buffer || size <= 0 || bytes.size() >= size_t(size))
        return;
    std::memcpy(buffer, bytes.c_str(), bytes.size() + 1);
}

void CCard::SetTitle(const char* title)
{
    _title = NString(std::string(title ? title : ""));
}

int CCard::SetOptionValue(const char* name, const char* value, long length, const char* basePath)
{
    // The name has to match the one registered in InitCard, equals sign included. The title is
    // taken by length, with a negative length counting as 0, and 1 is returned without asking the
    // base class. Other names go to the base class.
    if (name && std::strcmp(name, "STRING=") == 0) {
        _title = NString(value ? value : "", size_t(length > 0 ? length : 0), NString::kEncodingUTF8);
        return 1;
    }
    return CLayoutElement::SetOptionValue(name, value, length, basePath);
}

void CCard::SetResolution(double resolution)
{
    // The value reaches the children that are in the lists at the time of the call; adding a child
    // later does not repeat it.
    for (CLayoutFilterRectItem* item : _filterRects)
        item->SetResolution(resolution);
    for (CLayoutElement* item : _layouts)
        item->SetResolution(resolution);
    _resolution = resolution;
}

double CCard::GetWidthPt(double scale) const
{
    if (!IsAutoWidth())
        return CLayoutElement::GetWidthPt(scale);
    // The union starts as an empty span at the card's own left edge, so that edge always counts.
    // With the card at 0 and children spanning -5 to 15 and 10 to 110, left ends at -5, right at
    // 110, and the width is 115. Without children the width is 0.
    double left = GetLeftPt(scale), right = left;
    const auto take = [&](const CLayoutElement* e) {
        left = std::min(left, e->GetLeftPt(scale));
        right = std::max(right, e->GetLeftPt(scale) + e->GetWidthPt(scale));
    };
    for (const CLayoutFilterRectItem* item : _filterRects)
        take(item);
    for (const CLayoutElement* item : _layouts)
        take(item);
    return right - left;
}

double CCard::GetHeightPt(double scale) const
{
    if (!IsAutoHeight())
        return CLayoutElement::GetHeightPt(scale);
    // Works as the width does, from the card's top edge: with the card at 0 and one child at top
    // 20 with height 50, the result is 70, the gap above the child included.
    double top = GetTopPt(scale), bottom = top;
    const auto take = [&](const CLayoutElement* e) {
        top = std::min(top, e->GetTopPt(scale));
        bottom = std::max(bottom, e->GetTopPt(scale) + e->GetHeightPt(scale));
    };
    for (const CLayoutFilterRectItem* item : _filterRects)
        take(item);
    for (const CLayoutElement* item : _layouts)
        take(item);
    return bottom - top;
}

CLayoutElement* CCard::GetElementByPosition(int h, int v, double scale)
{
    const double res = _resolution;
    const auto holds = [&](CLayoutElement* e) {
        if (!e->IsEnable())
            return false;
        const long top = e->GetTopPix(res, scale), left = e->GetLeftPix(res, scale);
        // Both edges are excluded: a child at left 10 with width 100 holds h from 11 to 109, not
        // 10 or 110.
        return top < v && left < h && h < left + e->GetWidthPix(res, scale, 0) &&
               v < top + e->GetHeightPix(res, scale, 0);
    };
    // Layouts are asked before filter rectangles, and each list from its end, because what is
    // drawn last lies on top. A list that is switched off is not drawn and cannot be hit either.
    if (_layoutsEnabled)
        for (auto it = _layouts.rbegin(); it != _layouts.rend(); ++it)
            if (holds(*it))
                return *it;
    if (_filterRectsEnabled)
        for (auto it = _filterRects.rbegin(); it != _filterRects.rend(); ++it)
            if (holds(*it))
                return *it;
    return nullptr;
}

template <typename List, typename Each> int16_t CCard::_pass(List& list, unsigned char show, Each each)
{
    for (auto* item : list) {
        if (!item->IsEnable())
            continue;
        // The test is made at compile time, since the two lists hold different pointer types and
        // the flag is meant for filter rectangles alone. It is set just before the child runs, so
        // a change of the card's flag takes effect with the next pass.
        if constexpr (std::is_same_v<std::remove_pointer_t<std::decay_t<decltype(item)>>,
                                     CLayoutFilterRectItem>)
            item->ShowEmptyArea(show);
        // Child results of -50, 0 and -3 give -3, and the children after that one are not run;
        // results of -50 and 0 alone give 0.
        if (const int16_t code = each(item); code != 0 && code != kNothingToRender)
            return code;
    }
    return 0;
}

void CCard::DrawSelf(void* drawer, double scale)
{
    const auto draw = [&](CLayoutElement* item) -> int16_t {
        item->DrawSelf(drawer, scale);
        // A constant 0 keeps _pass going, so drawing reaches every enabled child of the list.
        return 0;
    };
    if (_filterRectsEnabled) {
        StartFilterRects();
        _pass(_filterRects, _showEmptyArea, draw);
        StopFilterRects();
    }
    if (_layoutsEnabled) {
        StartLayouts();
        _pass(_layouts, _showEmptyArea, draw);
        StopLayouts();
    }
}

int16_t CCard::FilterSelf(qelTypes::VRect* rect, qelTypes::TImageRect* image, int mode, int flags,
                          double scale, const char* profileName, uint8_t preserve, int intent,
                          char blackPoint)
{
    const auto filter = [&](CLayoutElement* item) {
        return item->FilterSelf(rect, image, mode, flags, scale, profileName, preserve, intent, blackPoint);
    };
    if (_filterRectsEnabled) {
        StartFilterRects();
        const int16_t code = _pass(_filterRects, _showEmptyArea, filter);
        // The Stop hook runs before the code is looked at, so whatever the Start hook set up is
        // undone after a failed pass too. Returning above it would leave that state in place.
        StopFilterRects();
        if (code != 0)
            return code;
    }
    if (_layoutsEnabled) {
        StartLayouts();
        const int16_t code = _pass(_layouts, _showEmptyArea, filter);
        StopLayouts();
        if (code != 0)
            return code;
    }
    return 0;
}

int CCard::CreateChildView(CListener* listener, int key)
{
    int view = -1;
    for (CLayoutFilterRectItem* item : _filterRects)
        view = item->CreateChildView(listener, key);
    return view;
}

void CCard::DisposeChildView(int key)
{
    for (CLayoutFilterRectItem* item : _filterRects)
        item->DisposeChildView(key);
}

void CCard::FreeChildView(int key)
{
    for (CLayoutFilterRectItem* item : _filterRects)
        item->FreeChildView(key);
}

void CCard::InvalidateChildView(int key, unsigned char dirty)
{
    for (CLayoutFilterRectItem* item : _filterRects)
        item->InvalidateChildView(key, dirty);
}

bool CCard::ExistChildView(int key) const
{
    return std::all_of(_filterRects.begin(), _filterRects.end(),
                       [&](const CLayoutFilterRectItem* item) { return item->ExistChildView(key); });
}

namespace {

CCard::TEnvelopeOps sEnvelopeOps;

} // namespace

void CCard::SetEnvelopeOps(const TEnvelopeOps& ops)
{
    // Both pointers are replaced together for all cards, so a table with one of them null removes
    // the earlier callback of that kind.
    sEnvelopeOps = ops;
}

void CCard::Dirty(unsigned char dirty)
{
    for (CLayoutFilterRectItem* item : _filterRects)
        item->Dirty(dirty);
    if (sEnvelopeOps.dirty)
        for (CLayoutElement* envelope : _layouts)
            sEnvelopeOps.dirty(envelope, dirty);
}

void CCard::SetCropPreview(unsigned char on)
{
    // A filter rectangle without a container is passed over. Rectangles that share a container set
    // the same value on it again.
    for (CLayoutFilterRectItem* item : _filterRects)
        if (CPILayerFilterCTNR* filters = item->GetFilterCTNR())
            filters->SetCropPreview(on);
    if (sEnvelopeOps.cropPreview)
        for (CLayoutElement* envelope : _layouts)
            sEnvelopeOps.cropPreview(envelope, on);
}

void CCard::SyncroniceFilterRects(CPILayerFilterCTNR* filters, int32_t filterIndex, CListener* listener, int key)
{
    if (!filters)
        return;
    // The index has to lead to a CPILayerFilterItem that has a view container; with any other
    // result nothing is created or synchronized.
    auto* filter = dynamic_cast<CPILayerFilterItem*>(filters->GetFilter(filterIndex));
    CPILayerViewCTNR* views = filter ? filter->GetLayerViewCTNR() : nullptr;
    if (!views)
        return;
    int master = -1;
    for (CLayoutFilterRectItem* item : _filterRects) {
        if (item->GetFilterCTNR() != filters)
            continue;
        int view = item->GetFilterChildViewID(key);
        // A missing view is created first. If that gives -1 as well, the rectangle is skipped, and
        // a later one can still become the master.
        if (view == -1)
            view = item->CreateChildView(listener, key);
        if (view == -1)
            continue;
        // With views 3, 7 and 9 in list order, 3 becomes the master, then 7 and 9 are each
        // synchronized to it.
        if (master == -1)
            master = view;
        else
            views->SyncronizeView(view, master);
    }
}
