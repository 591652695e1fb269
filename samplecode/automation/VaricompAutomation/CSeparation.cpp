/*
 * Manages an owned, ordered set of separation items together with its name, colour information and
 * undo history. The list base stores only pointers, so items enter through _append and leave
 * through DisposeItem or DisposeSeparation, which delete them. The stream code serves storage and
 * undo alike: SaveState, DoUndo and DoRedo take a snapshot with SaveToStreamOffset, and _restore
 * reads one back with LoadFromStreamOffset. Hue order matters to UpdateManualSeparations, which
 * takes the items before and after each one as its neighbours on the colour circle.
 */
#include "CSeparation.h"

#include "CCurveKinds.h"
#include "CListIterator.h"
#include "CMemoryController.h"
#include "CSepFilterHSL.h"
#include "CSepFilterK.h"
#include "CSepFilterW.h"
#include "CSeparationFilter.h"
#include "CSeparationItem.h"
#include "CStreamUndo.h"
#include "SepFilterParts.h"
#include "SeparationStream.h"
#include "USepColor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using qelsep::TStreamIn;
using qelsep::TStreamOut;

CSeparation::CSeparation(CMemoryController* controller)
    : CSortableList(controller, sizeof(CSeparationItem*)), _undo(new CStreamUndo(controller, kUndoDepth))
{
}

// The items are deleted here, while the list base that holds their pointers still exists.
CSeparation::~CSeparation()
{
    delete _undo;
    DisposeSeparation();
}

uint32_t CSeparation::GetClassID()
{
    return 0x53657020; // 'Sep '
}

CSeparationItem* CSeparation::GetSeparationItem(int index)
{
    CSeparationItem* item = nullptr;
    if (!GetItem(index, &item))
        return nullptr;
    return item;
}

// Takes ownership in every case: if the item is not found at the end of the list after adding, it
// is deleted, and the caller must not touch it again.
bool CSeparation::_append(CSeparationItem* item)
{
    if (AddItems(&item, 1) < 0 || GetSeparationItem(CountItems() - 1) != item) {
        delete item;
        return false;
    }
    return true;
}

// With a model the new item is a copy of it, otherwise a default one. Null means that the set is
// full or the list could not take the item.
CSeparationItem* CSeparation::NewItem(CSeparationItem* model)
{
    if (CountItems() >= kMaxItems)
        return nullptr;
    char* self = reinterpret_cast<char*>(this);
    auto* item = model ? new CSeparationItem(model, self) : new CSeparationItem(GetMemoryController(), self);
    return _append(item) ? item : nullptr;
}

// A pointer that is not in this set is ignored and not deleted. The entry is removed before the
// delete, so the list never holds a dangling pointer.
void CSeparation::DisposeItem(CSeparationItem* item)
{
    if (!item)
        return;
    for (int i = 0; i < CountItems(); ++i)
        if (GetSeparationItem(i) == item) {
            RemoveItemsAt(i, 1);
            delete item;
            return;
        }
}

// Until Empty runs the list still holds pointers to deleted items, so nothing may read it between
// the two steps.
int16_t CSeparation::DisposeSeparation()
{
    for (int i = 0; i < CountItems(); ++i)
        delete GetSeparationItem(i);
    return Empty();
}

int16_t CSeparation::InitSeparation()
{
    std::memset(_name, 0, sizeof _name);
    _colorSpace = 0;
    std::memset(_profile, 0, sizeof _profile);
    _sortMode = 0;
    return 0;
}

// Adds copies of the source's items behind those already here and stops at the first that cannot
// be made. Colour space and profile are not taken over.
void CSeparation::CopySeparation(CSeparation& source)
{
    if (&source == this)
        return;
    std::memcpy(_name, source._name, sizeof _name);
    _sortMode = source._sortMode;
    for (int i = 0; i < source.CountItems(); ++i)
        if (!NewItem(source.GetSeparationItem(i)))
            return;
}

// The first byte is the length and no terminator is written. The buffer needs up to 33 bytes.
void CSeparation::GetName(unsigned char* counted)
{
    std::memcpy(counted, _name, size_t(_name[0]) + 1);
}

void CSeparation::SetName(const unsigned char* counted)
{
    // Clearing the whole array first keeps the rest of a longer old name out of the stream, which
    // stores all 33 bytes.
    std::memset(_name, 0, sizeof _name);
    if (!counted)
        return;
    const int n = counted[0] > 32 ? 32 : counted[0];
    _name[0] = static_cast<unsigned char>(n);
    std::memcpy(_name + 1, counted + 1, size_t(n));
}

void CSeparation::SetColorInfo(int16_t space, const char* profile)
{
    _colorSpace = space;
    std::memset(_profile, 0, sizeof _profile);
    // A profile name of more than 255 characters is not cut but dropped, which leaves the name
    // empty.
    if (profile && strnlen(profile, 256) <= 255)
        std::strcpy(_profile, profile);
}

// max counts characters without the terminator, so the buffer needs max + 1 bytes. A name that
// does not fit gives an empty string, and the answer is 1 either way.
int CSeparation::GetColorProfileName(char* buffer, int max)
{
    if (!buffer)
        return 1;
    const size_t n = std::strlen(_profile);
    if (max >= 0 && n <= size_t(max))
        std::memcpy(buffer, _profile, n + 1);
    else
        buffer[0] = 0;
    return 1;
}

void CSeparation::SetEnableAll(uint8_t enable)
{
    CLockedListIterator lock(this, 0);
    for (int i = 0; i < CountItems(); ++i)
        GetSeparationItem(i)->SetEnable(enable);
}

// Works from the last character back. A character that is no digit adds nothing but still takes up
// a decimal place: "A12" gives 12, "12A" gives 120 and "-5" gives -5. Unsigned arithmetic makes
// long names wrap instead of overflowing.
int32_t CSeparation::NumberOfName(const char* bytes, int length)
{
    uint32_t number = 0, power = 1;
    for (int i = length - 1; i >= 0; --i) {
        const char c = bytes[i];
        if (c >= '0' && c <= '9')
            number += uint32_t(c - '0') * power;
        power *= 10u;
    }
    if (length > 0 && bytes[0] == '-')
        number = 0u - number;
    return static_cast<int32_t>(number);
}

int CSeparation::CompareItems(int i, int j)
{
    CSeparationItem* a = GetSeparationItem(i);
    CSeparationItem* b = GetSeparationItem(j);
    if (!a || !b)
        return 0;
    // Mode 0 compares the hue of the base colours only, so items of equal hue count as equal
    // whatever their saturation and lightness.
    if (_sortMode == 0) {
        uint8_t ca[4], cb[4], ha[3], hb[3];
        a->GetColorBase(ca);
        b->GetColorBase(cb);
        USepColor::HSL8(ca, ha);
        USepColor::HSL8(cb, hb);
        return int(ha[0]) - int(hb[0]);
    }
    if (_sortMode == 1) {
        char na[64] = {}, nb[64] = {};
        a->GetName(na, sizeof na);
        b->GetName(nb, sizeof nb);
        const uint32_t x = uint32_t(NumberOfName(na, int(std::strlen(na))));
        const uint32_t y = uint32_t(NumberOfName(nb, int(std::strlen(nb))));
        // Subtracting as unsigned avoids signed overflow; the sign of the converted result gives
        // the order.
        return static_cast<int32_t>(x - y);
    }
    return 0;
}

int16_t CSeparation::SortByValue()
{
    _sortMode = 0;
    return Sort();
}

int16_t CSeparation::SortByName()
{
    _sortMode = 1;
    return Sort();
}

int CSeparation::FindItemByHue(int hue)
{
    for (int i = 0; i < CountItems(); ++i) {
        uint8_t c[4], hsl[3];
        GetSeparationItem(i)->GetColorBase(c);
        USepColor::HSL8(c, hsl);
        if (hsl[0] == hue)
            return i;
    }
    return -1;
}

namespace {

// Finds the item one step away, with the ends joined: of 5 items, index 0 and step -1 give ((-1) %
// 5 + 5) % 5 = 4. hsl must hold 4 bytes and stays unwritten when the answer is -1. In a set of
// one, the item is its own neighbour.
int neighbour(CSeparation& set, int index, int step, unsigned char* hsl)
{
    const int n = set.CountItems();
    if (index < 0 || n == 0)
        return -1;
    const int other = ((index + step) % n + n) % n;
    uint8_t c[4];
    set.GetSeparationItem(other)->GetColorBase(c);
    USepColor::HSL8(c, hsl);
    hsl[3] = 0;
    return other;
}

} // namespace

int CSeparation::GetPrevSeparationValue(int index, int, unsigned char* hsl)
{
    return neighbour(*this, index, -1, hsl);
}

int CSeparation::GetPostSeparationValue(int index, int, unsigned char* hsl)
{
    return neighbour(*this, index, 1, hsl);
}

bool CSeparation::ExamineManualSeparationTolerance(int value, int previous, int next, int tolerance)
{
    // One close neighbour is enough. The differences are plain, without wrapping round the hue
    // circle.
    return std::abs(value - previous) <= tolerance || std::abs(value - next) <= tolerance;
}

namespace {

// The filter's name is the only mark of an automatic filter, so renaming one decides whether
// UpdateManualSeparations rewrites its curves.
bool isAutomaticFilter(CSeparationFilter& filter)
{
    char name[64] = {};
    filter.GetName(name, sizeof name);
    return std::strstr(name, "Auto") != nullptr;
}

} // namespace

// Refits the automatic filters of each item that is not itself automatic to the gap between its
// neighbours' hues. Existing settings of the affected curves are replaced, so a call after any
// change of colours or order starts afresh from the base colours.
void CSeparation::UpdateManualSeparations(int tolerance)
{
    CLockedListIterator lock(this, 0);
    for (int i = 0; i < CountItems(); ++i) {
        CSeparationItem* item = GetSeparationItem(i);
        if (!item || item->GetAutomatic())
            continue;
        uint8_t colour[4], own[3];
        item->GetColorBase(colour);
        USepColor::HSL8(colour, own);
        const int H = own[0], S = own[1], L = own[2];
        unsigned char P[4], N[4];
        GetPrevSeparationValue(i, 0, P);
        GetPostSeparationValue(i, 0, N);
        // far means that neither neighbour lies within the tolerance in hue; flat, that one does
        // but both share this item's saturation and lightness; near, that one does and saturation
        // or lightness differs somewhere. Exactly one of the three holds.
        const bool far = std::abs(H - P[0]) > tolerance && std::abs(N[0] - H) > tolerance;
        const bool flat = !far && S == P[1] && S == N[1] && L == P[2] && L == N[2];
        const bool near = !far && !flat;

        int lo = P[0], hi = N[0];
        // The neighbours lie across the hue seam, so one limit moves by a full turn of 255 to make
        // lo < hi around H. With P 230, H 250 and N 20, hi becomes 275; with P 240, H 10 and N 40,
        // lo becomes -15.
        if (lo >= hi) {
            if (H > hi)
                hi += 255;
            else
                lo -= 255;
        }
        // Distant neighbours must not widen the selection without bound, so each side reaches at
        // most 42 from H.
        lo = std::max(lo, H - 42);
        hi = std::min(hi, H + 42);
        // Holds the centre, two points about halfway to the limits, then the limits moved slightly
        // outwards. H 250 with lo 230 and hi 275 gives 250, 239, 263, 229, 277. Values may lie
        // below 0 or above 255 when the window crosses the seam.
        const int32_t window[5] = {H, H - (H - lo) / 2 - 1, H + (hi - H) / 2 + 1, lo - 1, hi + 2};

        for (int k = 0; k < item->CountFilters(); ++k) {
            CSeparationFilter* filter = item->GetFilter(k);
            if (!isAutomaticFilter(*filter))
                continue;
            if (auto* hsl = dynamic_cast<CSepFilterHSL*>(filter)) {
                item->SetContrast(L);
                qelsep::ResetCurve(*hsl->GetCurveHue(), flat ? 1 : 4, window, 257, 5);
                // Hue alone cannot tell this item from a close neighbour, so the lightness curve
                // is narrowed to a band around its own lightness as well.
                if (near) {
                    const int32_t band[5] = {L, L - 1, L + 1, L - 1, L + 1};
                    qelsep::ResetCurve(*hsl->GetCurveLightness(), 5, band, 256, 6);
                }
            } else if (auto* black = dynamic_cast<CSepFilterK*>(filter)) {
                // A black item of lightness 0 gets a lightness curve limited to 0..5; any higher
                // lightness gets one that reaches up to 255.
                const int32_t v = L > 0 ? 255 : 5;
                const int32_t dark[5] = {0, 0, v, 0, v};
                const int32_t grey[5] = {0, 0, 5, 0, 5};
                qelsep::ResetCurve(*black->GetCurveLightness(), 5, dark, 256, 6);
                qelsep::ResetCurve(*black->GetCurveSaturation(), 5, grey, 256, 6);
            } else if (auto* white = dynamic_cast<CSepFilterW*>(filter)) {
                const int32_t light[5] = {255, 250, 255, 250, 255};
                qelsep::ResetCurve(*white->GetCurveLightness(), 5, light, 256, 6);
            }
        }
    }
}

// --- Stream -------------------------------------------------------------------

uint32_t CSeparation::GetStreamSize()
{
    uint32_t size = kHeaderStreamSize;
    for (int i = 0; i < CountItems(); ++i)
        size += GetSeparationItem(i)->GetStreamSize();
    return size;
}

// The destination must hold GetStreamSize() bytes, since no bound is checked here. Colour space,
// profile and sort mode are not written, so neither a saved set nor an undo step brings them back.
int16_t CSeparation::SaveToStreamOffset(char* destination, int* used)
{
    TStreamOut out(destination);
    out.I32(0x10000);
    out.Bytes(_name, 33);
    // Fills the name field up to 1024 bytes (33 + 991), which the loader skips in the same two
    // steps.
    out.Zeros(991);
    out.I32(CountItems());
    int16_t result = 0;
    for (int i = 0; i < CountItems() && result == 0; ++i) {
        int n = 0;
        result = GetSeparationItem(i)->SaveToStreamOffset(out.Cursor(), &n);
        out.Advance(size_t(n));
    }
    if (used)
        *used = out.Written();
    return result;
}

int16_t CSeparation::LoadFromStreamOffset(const char* source, long length, int* used)
{
    if (used)
        *used = 0;
    TStreamIn in(source, length);
    if (!in.Has(4))
        return qelsep::kShortStream;
    const int32_t version = in.I32();
    if (version != 0 && version != 0x10000)
        return qelsep::kUnknownVersion;
    if (!in.Has(kHeaderStreamSize - 4))
        return qelsep::kShortStream;
    unsigned char name[33];
    in.Bytes(name, 33);
    in.Skip(991);
    const int32_t count = in.I32();
    // The count is checked before it is used, and the product below is taken in 64 bits so that it
    // cannot overflow. A stream too short for even the fixed part of its items is refused before
    // one is built.
    if (count < 0 || count > kMaxItems)
        return qelsep::kBadStream;
    if (!in.Has(int64_t(count) * CSeparationItem::kFixedStreamSize))
        return qelsep::kShortStream;

    // Items are read aside; the set changes only when all of them read.
    std::vector<std::unique_ptr<CSeparationItem>> items;
    char* self = reinterpret_cast<char*>(this);
    for (int32_t i = 0; i < count; ++i) {
        auto item = std::make_unique<CSeparationItem>(GetMemoryController(), self);
        int n = 0;
        // The item gets all the bytes that are left and reports through n how many it used; the
        // next item starts there.
        const int16_t result = item->LoadFromStreamOffset(in.Cursor(), in.Left(), &n);
        if (result != 0)
            return result;
        in.Skip(n);
        items.push_back(std::move(item));
    }
    std::memcpy(_name, name, sizeof _name);
    // GetName copies as many bytes as this length says, so a larger value from the stream would
    // make it read past the 33-byte array.
    if (_name[0] > 32)
        _name[0] = 32;
    DisposeSeparation();
    // release() passes ownership to _append, which deletes the item if it cannot add it. The old
    // items are gone by now, so a failure here leaves the set with those added so far.
    for (auto& item : items)
        if (!_append(item.release()))
            return qelsep::kNoMemory;
    if (used)
        *used = in.Consumed();
    return 0;
}

// --- Undo -----------------------------------------------------------------------

int16_t CSeparation::_snapshot(char** handle)
{
    *handle = nullptr;
    // Blocks come from the undo object's controller, the same one that SaveState, DoUndo, DoRedo
    // and _restore release them to.
    CMemoryController* mc = _undo->GetMemoryController();
    const uint32_t size = GetStreamSize();
    char* block = mc->Alloc(int(size));
    if (!block)
        return qelsep::kNoMemory;
    char* bytes = mc->Lock(block, 0);
    if (!bytes) {
        mc->Release(block);
        return qelsep::kNoMemory;
    }
    int n = 0;
    const int16_t result = SaveToStreamOffset(bytes, &n);
    // The block is unlocked before it is released or handed on; from here it is known only by its
    // handle.
    mc->Unlock(block);
    if (result != 0) {
        mc->Release(block);
        return result;
    }
    *handle = block;
    return 0;
}

// Consumes the handle: the block is released whether or not it could be locked and read, so the
// caller must not use it afterwards.
int16_t CSeparation::_restore(char* handle)
{
    CMemoryController* mc = _undo->GetMemoryController();
    char* bytes = mc->Lock(handle, 0);
    int16_t result = qelsep::kNoMemory;
    if (bytes) {
        int n = 0;
        result = LoadFromStreamOffset(bytes, long(mc->GetSize(handle)), &n);
        mc->Unlock(handle);
    }
    mc->Release(handle);
    return result;
}

// Call this before a change, since it records the set as it stands now.
int16_t CSeparation::SaveState(uint8_t clearRedo)
{
    char* block = nullptr;
    const int16_t result = _snapshot(&block);
    if (result != 0)
        return result;
    const int16_t pushed = _undo->AddUndo(block, clearRedo);
    // The undo object did not take the block, so it still belongs to this method.
    if (pushed != 0)
        _undo->GetMemoryController()->Release(block);
    return pushed;
}

void CSeparation::RemoveState()
{
    _undo->RemoveUndo();
}

// Answers 1 when there is nothing to undo. Otherwise the present state is snapshotted first and
// given to the undo object in exchange for the previous one, which _restore then reads and
// releases.
int16_t CSeparation::DoUndo()
{
    if (!_undo->CanUndo())
        return 1;
    char* current = nullptr;
    int16_t result = _snapshot(&current);
    if (result != 0)
        return qelsep::kNoMemory;
    char* previous = nullptr;
    result = _undo->DoUndo(current, &previous);
    if (result != 0) {
        // Only a failed exchange leaves the snapshot here to release; after a successful one it is
        // no longer this method's.
        _undo->GetMemoryController()->Release(current);
        return result;
    }
    if (!previous)
        return qelsep::kNoMemory;
    return _restore(previous);
}

// Mirrors DoUndo with the redo side: the present state is handed in and the next one is read back.
// The answer is 1 when there is nothing to redo.
int16_t CSeparation::DoRedo()
{
    if (!_undo->CanRedo())
        return 1;
    char* current = nullptr;
    int16_t result = _snapshot(&current);
    if (result != 0)
        return qelsep::kNoMemory;
    char* next = nullptr;
    result = _undo->DoRedo(current, &next);
    if (result != 0) {
        _undo->GetMemoryController()->Release(current);
        return result;
    }
    if (!next)
        return qelsep::kNoMemory;
    return _restore(next);
}

void CSeparation::EmptyRedo()
{
    _undo->EmptyRedo();
}

bool CSeparation::CanUndo()
{
    return _undo->CanUndo();
}

bool CSeparation::CanRedo()
{
    return _undo->CanRedo();
}
