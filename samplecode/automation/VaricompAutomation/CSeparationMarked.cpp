/*
 * Presents separations, one separation's filters and palette entries to list panes as markers, and
 * carries out drags and drops onto separations. AddFlavors puts the dragged objects on the data
 * container, IsAvailableFlavor tells whether a drop is acceptable, and ReciveFlavors recolours the
 * target, appends filter copies or merges curves. A merge reduces the dropped filter's curves to
 * 256-entry tables and applies them to the target's curves. The two containers that hand out
 * flavours call Forget when they are destroyed or given another object, so the registry keeps no
 * entry for them.
 */
#include "CSeparationMarked.h"

#include "CColorIndexed.h"
#include "CCurveKinds.h"
#include "CDataContainer.h"
#include "CSepFilterHSB.h"
#include "CSepFilterHSL.h"
#include "CSepFilterK.h"
#include "CSepFilterW.h"
#include "CSeparation.h"
#include "CSeparationItem.h"
#include "SeparationFlavors.h"

#include <array>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kHSB = QelFourCC("sHSB"), kHSL = QelFourCC("sHSL"), kK = QelFourCC("sK  "),
                   kW = QelFourCC("sW  "), kSep = QelFourCC("sSep"), kChn = QelFourCC("sChn"),
                   kCMY = QelFourCC("sCMY"), kLAB = QelFourCC("sLAB");

// These are the kinds that levelOf, setIntensity and merge have cases for; a kind added here needs
// a case in all three.
bool isCurveKind(uint32_t kind)
{
    return kind == kHSB || kind == kHSL || kind == kK || kind == kW;
}

// The casts rely on the class ID naming the real type. A kind without a level curve gives null,
// which CompareLevelCurve reports as a difference.
CCurveBezier* levelOf(CSeparationFilter* f)
{
    switch (f->GetClassID()) {
    case kHSB:
        return static_cast<CSepFilterHSB*>(f)->GetCurveLevel();
    case kHSL:
        return static_cast<CSepFilterHSL*>(f)->GetCurveLevel();
    case kK:
        return static_cast<CSepFilterK*>(f)->GetCurveLevel();
    case kW:
        return static_cast<CSepFilterW*>(f)->GetCurveLevel();
    default:
        return nullptr;
    }
}

void setIntensity(CSeparationFilter* f, int32_t v)
{
    switch (f->GetClassID()) {
    case kHSB:
        static_cast<CSepFilterHSB*>(f)->SetIntensity(v);
        break;
    case kHSL:
        static_cast<CSepFilterHSL*>(f)->SetIntensity(v);
        break;
    case kK:
        static_cast<CSepFilterK*>(f)->SetIntensity(v);
        break;
    case kW:
        static_cast<CSepFilterW*>(f)->SetIntensity(v);
        break;
    default:
        break;
    }
}

// The 256-entry table of a dropped filter's curve: a free-form curve's own
// table, otherwise the table calculated on a copy, so the dragged filter
// is left as it is.
struct TTable {
    std::array<uint8_t, CCurveBezier::kTableSize> bytes{};
    // Keeps a missing curve, whose data() is null, apart from a curve whose table is all zeros.
    bool present = false;
    const uint8_t* data() const { return present ? bytes.data() : nullptr; }
};

TTable tableOf(CCurveBezier* c)
{
    TTable t;
    if (!c)
        return t;
    t.present = true;
    if (c->GetMode() == CCurve::kModeFree) {
        std::memcpy(t.bytes.data(), c->GetTable(), t.bytes.size());
        return t;
    }
    CCurveBezier copy(*c);
    // The sample points are only a buffer that Calculate asks for; the result is read from the
    // copy's table.
    qelTypes::VPoint samples[CCurveBezier::kTableSize];
    copy.Calculate(samples, 256, uint8_t(1), qelTypes::VRect{0, 0, 100, 256}, 1.0f, 1.0f);
    std::memcpy(t.bytes.data(), copy.GetTable(), t.bytes.size());
    return t;
}

// Widens (subtract false) or narrows the target's selection by the dropped
// filter's tables; both are of the same curve kind.
void merge(CSeparationFilter* target, CSeparationFilter* dropped, bool subtract)
{
    // The target's table is brought up to date before it turns free-form.
    auto free = [](CCurveBezier* c) {
        if (!c || c->GetMode() == CCurve::kModeFree)
            return;
        qelTypes::VPoint samples[CCurveBezier::kTableSize];
        c->Calculate(samples, 256, uint8_t(1), qelTypes::VRect{0, 0, 100, 256}, 1.0f, 1.0f);
        c->SetMode(CCurve::kModeFree);
    };
    // Each case takes the dropped tables first, then turns the target's curves free-form, then
    // adds or subtracts. The casts of the dropped filter are valid only because the caller has
    // compared the kinds. Level curves are not touched, since a merge is reached only when they
    // are equal.
    switch (target->GetClassID()) {
    case kHSB: {
        auto* t = static_cast<CSepFilterHSB*>(target);
        auto* d = static_cast<CSepFilterHSB*>(dropped);
        const TTable h = tableOf(d->GetCurveHue()), s = tableOf(d->GetCurveSaturation()),
                     b = tableOf(d->GetCurveBrightness());
        free(t->GetCurveHue());
        free(t->GetCurveSaturation());
        free(t->GetCurveBrightness());
        subtract ? t->SubtractCurve(h.data(), s.data(), b.data(), 256)
                 : t->AddCurve(h.data(), s.data(), b.data(), 256, 1);
        break;
    }
    case kHSL: {
        auto* t = static_cast<CSepFilterHSL*>(target);
        auto* d = static_cast<CSepFilterHSL*>(dropped);
        const TTable h = tableOf(d->GetCurveHue()), s = tableOf(d->GetCurveSaturation()),
                     l = tableOf(d->GetCurveLightness());
        free(t->GetCurveHue());
        free(t->GetCurveSaturation());
        free(t->GetCurveLightness());
        subtract ? t->SubtractCurve(h.data(), s.data(), l.data(), 256)
                 : t->AddCurve(h.data(), s.data(), l.data(), 256, 1);
        break;
    }
    case kK: {
        auto* t = static_cast<CSepFilterK*>(target);
        auto* d = static_cast<CSepFilterK*>(dropped);
        const TTable s = tableOf(d->GetCurveSaturation()), l = tableOf(d->GetCurveLightness());
        free(t->GetCurveSaturation());
        free(t->GetCurveLightness());
        subtract ? t->SubtractCurve(s.data(), l.data(), 256) : t->AddCurve(s.data(), l.data(), 256, 1);
        break;
    }
    case kW: {
        auto* t = static_cast<CSepFilterW*>(target);
        auto* d = static_cast<CSepFilterW*>(dropped);
        const TTable l = tableOf(d->GetCurveLightness());
        free(t->GetCurveLightness());
        subtract ? t->SubtractCurve(l.data(), 256) : t->AddCurve(l.data(), 256, 1);
        break;
    }
    default:
        break;
    }
}

// A component of dropped colour data as a byte; a NaN (the data come from
// another program) reads as 0.
uint8_t unitToByte(float v)
{
    // 0.5 becomes 128, -0.2 becomes 0 and 1.5 becomes 255. The limits come before the cast because
    // converting a double outside the byte's range is undefined.
    const double b = std::round(double(v) * 255.0);
    if (!(b >= 0))
        return 0;
    return uint8_t(b > 255 ? 255 : b);
}

// The list lock for the length of a call.
class ListLock {
public:
    explicit ListLock(CListMarked& m) : _m(m) { _m.Lock(); }
    // Unlocking in the destructor covers the early returns taken when adding a flavour fails.
    // Copying is deleted because a copy would unlock a second time.
    ~ListLock() { _m.Unlock(); }
    ListLock(const ListLock&) = delete;
    ListLock& operator=(const ListLock&) = delete;

private:
    CListMarked& _m;
};

} // namespace

// ---------------------------------------------------------------------------

CSeparationMarked::CSeparationMarked(CSeparation* set) : CListMarked(set), _set(set)
{
    if (!_set)
        return;
    // The mark bits live in the items, so each check mark is set here from the item's visible
    // flag.
    for (int i = 0; i < _set->CountItems(); ++i)
        if (CSeparationItem* item = _set->GetSeparationItem(i))
            item->GetVisible() ? item->MarkBit(2) : item->UnmarkBit(2);
}

CSeparationMarked::~CSeparationMarked()
{
    // AddFlavors registers objects under this container, so its entries must go before the pointer
    // becomes stale.
    UFlavorObjects::Forget(this);
}

void* CSeparationMarked::GetContainer()
{
    return _set;
}

void CSeparationMarked::SetContainer(void* set)
{
    // Setting the same set again keeps the registered flavours, so a drag in progress stays valid.
    if (set != _set)
        UFlavorObjects::Forget(this);
    // The pointer must have been made from a CSeparation*, since a cast from void* adjusts
    // nothing. The base class also takes void*, so the explicit step to CList* below gives it the
    // address of that base.
    _set = static_cast<CSeparation*>(set);
    CListMarked::SetContainer(static_cast<CList*>(_set));
}

CSeparationItem* CSeparationMarked::_itemAt(int index)
{
    // INT_MAX, the index for every item, is out of range here and gives null, so drags and drops
    // need a real index.
    if (!_set || index < 0 || index >= _set->CountItems())
        return nullptr;
    return _set->GetSeparationItem(index);
}

CMarker* CSeparationMarked::MarkerAt(int index)
{
    CSeparationItem* item = _itemAt(index);
    return item ? static_cast<CMarker*>(item) : nullptr;
}

int16_t CSeparationMarked::AddFlavors(int index, CDataContainer* data, uint16_t, void*, int, void*, void*)
{
    CSeparationItem* item = _itemAt(index);
    if (!data || !item)
        return 0;
    ListLock lock(*this);
    // The separation goes in first, then its filters in chain order. The first non-zero code ends
    // the work and is returned; flavours added before it are not taken back here.
    if (const int16_t code = qelsep::AddSeparationFlavor(data, item, this))
        return code;
    for (int i = 0; i < item->CountFilters(); ++i)
        if (CSeparationFilter* f = item->GetFilter(i))
            if (const int16_t code = qelsep::AddFilterFlavor(data, f, this))
                return code;
    return 0;
}

bool CSeparationMarked::IsAvailableFlavor(int index, CDataContainer* data, uint16_t flavor)
{
    if (!data)
        return false;
    if (qelsep::HasFlavor(data, qelsep::kFlavorRGB))
        return true;
    if (!(flavor & kTakeModifier))
        return false;
    if (qelsep::HasFlavor(data, qelsep::kFlavorSeparation))
        return true;
    // Owners are compared by plain address, so the cast starts from the CSeparationItem pointer
    // itself and not from one of its bases. One readable filter with another owner is enough.
    const char* target = reinterpret_cast<const char*>(_itemAt(index));
    for (const qelsep::TDroppedFilter& d : qelsep::DroppedFilters(data))
        if (d.readable && d.filter->GetSuper() != target)
            return true;
    return false;
}

int16_t CSeparationMarked::ReciveFlavors(int index, CDataContainer* data, uint16_t flavor, void*)
{
    CSeparationItem* target = _itemAt(index);
    if (!data || !target)
        return 0;
    ListLock lock(*this);
    if (!(flavor & kTakeModifier)) {
        // A colour dropped (alone or along with filters) recolours the
        // separation, as its availability promised.
        std::vector<char> rgb;
        // The data are three 4-byte floats, hence 12 bytes; a shorter element is ignored. They are
        // copied out because a char buffer promises no float alignment.
        if (data->CopyFirstElement(qelsep::kFlavorRGB, rgb) && rgb.size() >= 12) {
            float c[3];
            std::memcpy(c, rgb.data(), sizeof c);
            uint8_t colour[4] = {};
            // The present colour is read first because the loop sets three of the four bytes, and
            // the last must keep its value.
            target->GetColorBase(colour);
            for (int k = 0; k < 3; ++k)
                colour[k] = unitToByte(c[k]);
            target->SetColorBase(colour, 0);
        }
        return 0;
    }
    if (!qelsep::HasFlavor(data, qelsep::kFlavorFilter))
        return 0;
    const std::vector<qelsep::TDroppedFilter> dropped = qelsep::DroppedFilters(data);
    // Counts all dropped filters, including unreadable ones and the target's own that the loop
    // skips later.
    const bool single = dropped.size() == 1 && target->CountFilters() == 1;
    const bool subtract = (flavor & kSubtractModifier) != 0;
    // Mode 0 widens, 1 narrows, 2 appends, and 3 appends at reduced intensity. One filter dropped
    // with 0x20 on a separation holding one filter gives 0; two filters dropped with 0xA0 give 3.
    const int mode = single ? (subtract ? 1 : 0) : (subtract ? 3 : 2);
    const char* self = reinterpret_cast<const char*>(target);
    for (const qelsep::TDroppedFilter& d : dropped) {
        // Its own filters are never dropped onto a separation.
        if (!d.readable || d.filter->GetSuper() == self)
            continue;
        CSeparationFilter* D = d.filter;
        const uint32_t kind = D->GetClassID();
        auto append = [&](bool reduced) {
            // The dropped filter is copied, so the dragged one stays in its own separation. A null
            // copy is passed over, and kinds without curves keep their intensity even when
            // subtracting.
            CSeparationFilter* copy = target->NewFilter(D);
            if (copy && reduced && isCurveKind(kind))
                setIntensity(copy, kAddedIntensity);
        };
        if (mode >= 2) {
            append(mode == 3);
            continue;
        }
        // Modes 0 and 1 require a single filter in the target, so index 0 is the whole chain.
        CSeparationFilter* F = target->GetFilter(0);
        // Filters of different kinds cannot share curves, and the four kinds named here are
        // appended even when they match.
        if (!F || F->GetClassID() != kind || kind == kSep || kind == kChn || kind == kCMY || kind == kLAB) {
            append(mode == 1);
            continue;
        }
        if (!isCurveKind(kind))
            continue; // the median and indexed kinds do not merge
        // Merging changes only the selection curves, so filters with different level curves must
        // stay separate to keep their own tone.
        if (CompareLevelCurve(levelOf(D), levelOf(F)))
            append(mode == 1);
        else
            merge(F, D, mode == 1);
    }
    return 0;
}

int16_t CSeparationMarked::SaveState(uint8_t clearRedo)
{
    return _set ? _set->SaveState(clearRedo) : 0;
}

int16_t CSeparationMarked::RemoveState()
{
    // The set's own result is not passed on; the return is 0 with or without a set.
    if (_set)
        _set->RemoveState();
    return 0;
}

int16_t CSeparationMarked::DoUndo()
{
    // Without a set, undo and redo return 1, whereas SaveState and RemoveState return 0.
    return _set ? _set->DoUndo() : 1;
}

int16_t CSeparationMarked::DoRedo()
{
    return _set ? _set->DoRedo() : 1;
}

void CSeparationMarked::EmptyRedo()
{
    if (_set)
        _set->EmptyRedo();
}

bool CSeparationMarked::CompareLevelCurve(CCurveBezier* a, CCurveBezier* b)
{
    if (!a || !b)
        return true;
    // Nodes are compared pairwise by index, and two curves without nodes count as equal.
    const int n = a->CountItems();
    if (n != b->CountItems())
        return true;
    for (int i = 0; i < n; ++i) {
        TCB2Point p{}, q{};
        if (!a->GetItem(i, &p) || !b->GetItem(i, &q))
            return true;
        // An exact comparison without tolerance: the smallest difference in a node makes the drop
        // append instead of merge.
        if (std::memcmp(&p, &q, sizeof p) != 0)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------

CSeparationFilterMarked::CSeparationFilterMarked(CSeparationItem* item) : CListMarked(item), _item(item) {}

CSeparationFilterMarked::~CSeparationFilterMarked()
{
    UFlavorObjects::Forget(this);
}

void* CSeparationFilterMarked::GetContainer()
{
    return _item;
}

void CSeparationFilterMarked::SetContainer(void* item)
{
    // As with the separation set, entries registered for the former item are dropped only when the
    // item really changes.
    if (item != _item)
        UFlavorObjects::Forget(this);
    _item = static_cast<CSeparationItem*>(item);
    CListMarked::SetContainer(static_cast<CList*>(_item));
}

CMarker* CSeparationFilterMarked::MarkerAt(int index)
{
    if (!_item || index < 0 || index >= _item->CountFilters())
        return nullptr;
    return _item->GetFilter(index);
}

int16_t CSeparationFilterMarked::AddFlavors(int index, CDataContainer* data, uint16_t, void*, int, void*,
                                            void*)
{
    // MarkerAt checks both the item and the range, so _item is not used while null.
    CSeparationFilter* f = MarkerAt(index) ? _item->GetFilter(index) : nullptr;
    if (!data || !f)
        return 0;
    ListLock lock(*this);
    return qelsep::AddFilterFlavor(data, f, this);
}

// ---------------------------------------------------------------------------

CColorIndexedMarked::CColorIndexedMarked(CColorIndexed* palette) : CListMarked(palette), _palette(palette) {}

// Palettes hand out no flavours, so there is nothing to forget here or in SetContainer.
CColorIndexedMarked::~CColorIndexedMarked() = default;

void* CColorIndexedMarked::GetContainer()
{
    return _palette;
}

void CColorIndexedMarked::SetContainer(void* palette)
{
    _palette = static_cast<CColorIndexed*>(palette);
    CListMarked::SetContainer(static_cast<CList*>(_palette));
}

CMarker* CColorIndexedMarked::MarkerAt(int index)
{
    if (!_palette || index < 0 || index >= _palette->CountItems())
        return nullptr;
    CColorIndexedItem* entry = _palette->GetEntry(index);
    // CMarker may lie at an offset inside the entry, and the cast adjusts the address for it.
    return entry ? static_cast<CMarker*>(entry) : nullptr;
}
