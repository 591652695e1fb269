/*
 * Adapts a plain list to the marked-container interface by forwarding counting, locking and moving
 * to the borrowed list and turning marks into bit operations on each element's marker. Reading and
 * changing marks both reach elements through the virtual MarkerAt, so a subclass that overrides it
 * redirects both. With a null list, counts are 0 and tests and moves are false.
 */
#include "CListMarked.h"

#include "CList.h"
#include "CMarker.h"

#include <climits>

CListMarked::CListMarked(CList* list) : _list(list) {}

CListMarked::~CListMarked() = default;

void* CListMarked::GetContainer()
{
    return _list;
}

void CListMarked::SetContainer(void* list)
{
    // The cast is unchecked, so the pointer must really be a CList* or null.
    _list = static_cast<CList*>(list);
}

int CListMarked::CountItems()
{
    return _list ? _list->CountItems() : 0;
}

void CListMarked::Lock()
{
    if (_list)
        _list->Lock();
}

void CListMarked::Unlock()
{
    if (_list)
        _list->Unlock();
}

bool CListMarked::IsLocked()
{
    return _list && _list->IsLocked();
}

bool CListMarked::MoveItems(int from, int to)
{
    return _list && _list->MoveItems(from, to, 1);
}

CMarker* CListMarked::MarkerAt(int index)
{
    void* element = nullptr;
    if (!_list || index < 0 || !_list->GetItem(index, &element))
        return nullptr;
    return static_cast<CMarker*>(element);
}

bool CListMarked::TestItemBit(int item, uint64_t bits)
{
    const CMarker* marker = MarkerAt(item);
    return marker && marker->TestBit(static_cast<int32_t>(bits));
}

int CListMarked::_change(int item, uint64_t bits, bool set)
{
    const auto mask = static_cast<int32_t>(bits);
    auto apply = [&](CMarker* marker) {
        const int32_t old = marker->GetMark();
        if (set)
            marker->MarkBit(mask);
        else
            marker->UnmarkBit(mask);
        // Comparing the word before and after keeps an element already in the wanted state out of
        // the INT_MAX count: setting 1 on a mark of 5 leaves 5 and counts nothing.
        return marker->GetMark() != old;
    };
    if (item != INT_MAX) {
        CMarker* marker = MarkerAt(item);
        if (!marker)
            return 0;
        apply(marker);
        return 1;
    }
    int changed = 0;
    for (int i = 0, n = CountItems(); i < n; ++i)
        if (CMarker* marker = MarkerAt(i); marker && apply(marker))
            ++changed;
    return changed;
}

int CListMarked::MarkItemBit(int item, uint64_t bits)
{
    return _change(item, bits, true);
}

int CListMarked::UnmarkItemBit(int item, uint64_t bits)
{
    return _change(item, bits, false);
}
