#pragma once

// The list of the settings classes kept with documents: a CList of 8-byte
// pointers to items it owns, with what every such class does with them:
// fetching, appending, deleting, copying another list's items, the largest
// of an item value, and the items' streams one after the other. The owner
// deletes its items (DisposeOwned) in its own destructor.

#include "CList.h"
#include "CSerializer.h"
#include "UOwnedPointers.h"

#include <algorithm>
#include <cstdint>

template <class Item> class TOwnedList : public CList {
public:
    explicit TOwnedList(CMemoryController* controller) : CList(controller, 8) {}

    // Null outside the list.
    Item* ItemAt(int index) { return UOwnedPointers::At<Item>(*this, index); }
    // Appends the new item; deletes it and answers null when the list cannot
    // take it.
    Item* Adopt(Item* item) { return UOwnedPointers::Append(*this, item); }
    // Removes and deletes the item; nothing for null.
    void DisposeItem(Item* item) { UOwnedPointers::Dispose(*this, item); }
    void DisposeOwned() { UOwnedPointers::DisposeAll<Item>(*this); }

    // Appends make(item) for each of the other list's items, in order.
    template <class Make> void AppendCopies(TOwnedList& other, Make make)
    {
        for (int i = 0, n = other.CountItems(); i < n; ++i)
            if (Item* item = other.ItemAt(i))
                Adopt(make(*item));
    }
    // The largest value(item) over the items; `least` when there is none.
    template <class Value, class Get> Value Largest(Value least, Get value)
    {
        Value largest = least;
        for (int i = 0, n = CountItems(); i < n; ++i)
            if (Item* item = ItemAt(i))
                largest = std::max<Value>(largest, value(*item));
        return largest;
    }
    uint32_t ItemsStreamSize()
    {
        uint32_t size = 0;
        for (int i = 0, n = CountItems(); i < n; ++i)
            size += ItemAt(i)->GetStreamSize();
        return size;
    }
    // Writes each item's stream at the cursor `*at` (which `out` advances),
    // before(out, item) first; 0 or the first item's error.
    template <class Before> int16_t SaveItems(CSerializer& out, char** at, Before before)
    {
        for (int i = 0, n = CountItems(); i < n; ++i) {
            Item* item = ItemAt(i);
            before(out, *item);
            if (const int16_t code = item->SaveToStream(*at))
                return code;
            out += static_cast<int>(item->GetStreamSize());
        }
        return 0;
    }
    int16_t SaveItems(CSerializer& out, char** at)
    {
        return SaveItems(out, at, [](CSerializer&, Item&) {});
    }
};
