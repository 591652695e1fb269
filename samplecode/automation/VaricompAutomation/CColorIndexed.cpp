/*
 * Keeps a list of heap-allocated colour entries and moves it to and from a flat byte stream. The
 * list stores bare pointers, so NewItem is the way in and DisposeItem or DisposeColorPalette the
 * way out, each pairing the list change with the allocation or the delete. Copying and loading
 * both go through NewItem and therefore obey its size limit. Saving writes the count and lets each
 * entry write its own eight bytes, which loading reads back in the same order.
 */
#include "CColorIndexed.h"

#include "SeparationStream.h"
#include "USepColor.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

using qelsep::TStreamIn;
using qelsep::TStreamOut;

CColorIndexedItem::CColorIndexedItem(CMemoryController* controller, char* owner)
    : CList(controller), _owner(owner)
{
}

CColorIndexedItem::CColorIndexedItem(CColorIndexedItem* source, char* owner)
    : CList(source->GetMemoryController()), _owner(owner), _intensity(source->_intensity),
      _contrast(source->_contrast), _spot(source->_spot), _sign(source->_sign),
      _separationIntensity(source->_separationIntensity)
{
    std::memcpy(_colour, source->_colour, 4);
}

CColorIndexedItem::~CColorIndexedItem() = default;

void CColorIndexedItem::GetColorBase(uint8_t* colour) const
{
    std::memcpy(colour, _colour, 4);
}

void CColorIndexedItem::SetColorBase(const uint8_t* colour)
{
    std::memcpy(_colour, colour, 4);
}

int32_t CColorIndexedItem::ResetIntensity()
{
    // Only the first three bytes take part. For 200, 100, 50 the result is (200 + 50) >> 1 = 125.
    const int max = std::max({_colour[0], _colour[1], _colour[2]});
    const int min = std::min({_colour[0], _colour[1], _colour[2]});
    _intensity = (max + min) >> 1;
    return _intensity;
}

int16_t CColorIndexedItem::SaveToStreamOffset(char* destination, int* used)
{
    TStreamOut out(destination);
    out.Bytes(_colour, 4);
    out.I32(_intensity);
    if (used)
        *used = out.Written();
    return 0;
}

int16_t CColorIndexedItem::LoadFromStreamOffset(const char* source, long length, int* used)
{
    if (used)
        *used = 0;
    TStreamIn in(source, length);
    // Checked before the first read, so a short stream leaves the entry's colour and intensity as
    // they were.
    if (!in.Has(8))
        return qelsep::kShortStream;
    in.Bytes(_colour, 4);
    _intensity = in.I32();
    if (used)
        *used = in.Consumed();
    return 0;
}

CColorIndexed::CColorIndexed(CMemoryController* controller)
    : CSortableList(controller, sizeof(CColorIndexedItem*))
{
}

CColorIndexed::~CColorIndexed()
{
    // The list knows its elements only as pointer-sized values, so the entries must be deleted
    // here or they would leak.
    DisposeColorPalette();
}

uint32_t CColorIndexed::GetClassID()
{
    return 0x70434944; // 'pCID'
}

CColorIndexedItem* CColorIndexed::GetEntry(int index)
{
    CColorIndexedItem* item = nullptr;
    if (!GetItem(index, &item))
        return nullptr;
    return item;
}

// Returns a signed difference, negative when entry i belongs before entry j. Modes 3 to 5 map to
// bytes 0 to 2, so mode 4 compares the second colour byte; a missing entry or another mode
// compares as equal.
int CColorIndexed::CompareItems(int i, int j)
{
    CColorIndexedItem* a = GetEntry(i);
    CColorIndexedItem* b = GetEntry(j);
    if (!a || !b)
        return 0;
    uint8_t ca[4], cb[4];
    a->GetColorBase(ca);
    b->GetColorBase(cb);
    switch (_sortMode) {
    case 0:
        return USepColor::HSBHue8(ca) - USepColor::HSBHue8(cb);
    case 3:
    case 4:
    case 5:
        return int(ca[_sortMode - 3]) - int(cb[_sortMode - 3]);
    default:
        return 0;
    }
}

CColorIndexedItem* CColorIndexed::NewItem(CColorIndexedItem* model)
{
    if (CountItems() >= kMaxEntries)
        return nullptr;
    char* self = reinterpret_cast<char*>(this);
    auto* item =
        model ? new CColorIndexedItem(model, self) : new CColorIndexedItem(GetMemoryController(), self);
    // Success means both that AddItems reports no error and that the last slot holds the new
    // pointer. Otherwise the list does not own the entry, and it is deleted here.
    if (AddItems(&item, 1) < 0 || GetEntry(CountItems() - 1) != item) {
        delete item;
        return nullptr;
    }
    return item;
}

void CColorIndexed::DisposeItem(CColorIndexedItem* item)
{
    // Does nothing for null, and a pointer that this palette does not hold is not deleted.
    if (!item)
        return;
    for (int i = 0; i < CountItems(); ++i)
        if (GetEntry(i) == item) {
            // The slot goes first, so the list never holds a pointer to a deleted entry.
            RemoveItemsAt(i, 1);
            delete item;
            return;
        }
}

void CColorIndexed::DisposeColorPalette()
{
    // The slots hold stale pointers until Empty clears them, so nothing may read entries between
    // the two steps.
    for (int i = 0; i < CountItems(); ++i)
        delete GetEntry(i);
    Empty();
}

void CColorIndexed::CopyColorPalette(CColorIndexed& other)
{
    // Copying onto itself would append while the loop's own bound grows, until the palette was
    // full.
    if (&other == this)
        return;
    // Appends to the entries already held. A failure ends the copy silently and keeps what was
    // copied so far.
    for (int i = 0; i < other.CountItems(); ++i)
        if (!NewItem(other.GetEntry(i)))
            return;
}

uint32_t CColorIndexed::GetStreamSize()
{
    // Must match what SaveToStreamOffset writes, since that method does not check the room: three
    // entries take 4 + 8 x 3 = 28 bytes.
    return 4 + 8 * static_cast<uint32_t>(CountItems());
}

int16_t CColorIndexed::SaveToStreamOffset(char* destination, int* used)
{
    TStreamOut out(destination);
    out.I32(CountItems());
    for (int i = 0; i < CountItems(); ++i) {
        int n = 0;
        // Each entry writes at the cursor through a stream of its own, so the outer stream must be
        // advanced by the reported size.
        GetEntry(i)->SaveToStreamOffset(out.Cursor(), &n);
        out.Advance(size_t(n));
    }
    if (used)
        *used = out.Written();
    return 0;
}

int16_t CColorIndexed::LoadFromStreamOffset(const char* source, long length, int* used)
{
    if (used)
        *used = 0;
    TStreamIn in(source, length);
    if (!in.Has(4))
        return qelsep::kShortStream;
    const int32_t count = in.I32();
    if (count < 0 || count + CountItems() > kMaxEntries)
        return qelsep::kBadStream;
    // Checked before any entry is created; the product is taken in 64 bits.
    if (!in.Has(int64_t(count) * 8))
        return qelsep::kShortStream;
    const int before = CountItems();
    for (int32_t i = 0; i < count; ++i) {
        CColorIndexedItem* item = NewItem(nullptr);
        int n = 0;
        if (!item || item->LoadFromStreamOffset(in.Cursor(), in.Left(), &n) != 0) {
            // Rolls back from the end to the count held on entry, so a failed load keeps the
            // earlier entries and drops its own.
            while (CountItems() > before)
                DisposeItem(GetEntry(CountItems() - 1));
            return item ? qelsep::kShortStream : qelsep::kNoMemory;
        }
        in.Skip(n);
    }
    if (used)
        *used = in.Consumed();
    return 0;
}
