/*
 * Gives list panes index-based access to a borrowed vector and its mark bits. Without a vector,
 * counts are 0 and the move and bit operations do nothing. Single items are fetched with at(), so
 * a bad index, including a negative one turned into a huge size_t, throws.
 */
#include "NVectorMarked.h"

#include "CMarker.h"
#include "NBaseObject.h"

#include <stdexcept>

namespace {

CMarker* markerOf(NBaseObject* object)
{
    return object ? dynamic_cast<CMarker*>(object) : nullptr;
}

} // namespace

NVectorMarked::~NVectorMarked() = default;

int NVectorMarked::CountItems()
{
    return _list ? int(_list->size()) : 0;
}

bool NVectorMarked::MoveItems(int from, int to)
{
    if (!_list)
        return false;
    NBaseObject* item = _list->at(size_t(from));
    _list->erase(_list->begin() + from);
    // The bound is checked against the shortened list, so `to` equal to its size appends. With A B
    // C D, from 0 to 2 gives B C A D. A bad target puts the item back before throwing.
    if (to < 0 || size_t(to) > _list->size()) {
        _list->insert(_list->begin() + from, item);
        throw std::out_of_range("NVectorMarked::MoveItems");
    }
    _list->insert(_list->begin() + to, item);
    return true;
}

int NVectorMarked::InsertItems(int)
{
    return -1;
}

int NVectorMarked::AddItems()
{
    return -1;
}

bool NVectorMarked::TestItemBit(int item, uint64_t bits)
{
    if (!_list)
        return false;
    CMarker* marker = markerOf(_list->at(size_t(item)));
    return marker && marker->TestBit(int32_t(bits));
}

int NVectorMarked::MarkItemBit(int item, uint64_t bits)
{
    if (!_list)
        return 0;
    if (item == kAllItems) {
        int changed = 0;
        // Objects that are null or no CMarker are skipped and not counted.
        for (NBaseObject* object : *_list)
            if (CMarker* marker = markerOf(object); marker && !marker->TestBit(int32_t(bits))) {
                marker->MarkBit(int32_t(bits));
                ++changed;
            }
        return changed;
    }
    CMarker* marker = markerOf(_list->at(size_t(item)));
    if (!marker)
        return 0;
    marker->MarkBit(int32_t(bits));
    // Unlike the kAllItems count, this is 1 even when the bit was already set.
    return 1;
}

int NVectorMarked::UnmarkItemBit(int item, uint64_t bits)
{
    if (!_list)
        return 0;
    if (item == kAllItems) {
        int changed = 0;
        for (NBaseObject* object : *_list)
            if (CMarker* marker = markerOf(object); marker && marker->TestBit(int32_t(bits))) {
                marker->UnmarkBit(int32_t(bits));
                ++changed;
            }
        return changed;
    }
    CMarker* marker = markerOf(_list->at(size_t(item)));
    if (!marker)
        return 0;
    marker->UnmarkBit(int32_t(bits));
    return 1;
}
