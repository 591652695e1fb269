#pragma once

// Lists of object addresses as the communication classes keep them: one
// address an item, grown ten items at a time. A walk over such a list takes
// a copy of its addresses first and asks the list again before each call,
// so that an object removed by an earlier call is never reached.

#include "CList.h"

#include <cstddef>
#include <vector>

namespace upointerlist {

constexpr int kGrowBy = 10;

inline bool Has(CList& list, const void* object)
{
    return list.FetchIndexOf(&object) >= 0;
}

inline void Add(CList& list, const void* object)
{
    list.AddItems(&object, 1);
}

inline void Remove(CList& list, const void* object)
{
    list.Remove(&object);
}

// The addresses, first to last.
inline std::vector<void*> Snapshot(CList& list)
{
    std::vector<void*> items(std::size_t(list.CountItems() > 0 ? list.CountItems() : 0));
    for (int i = 0; i < int(items.size()); ++i)
        list.GetItem(i, &items[std::size_t(i)]);
    return items;
}

} // namespace upointerlist
