/*
 * Looks up, creates and retires shared entries by a linear search over owned pointers.
 * AddImageRectRef must come first, since GetImageRectItem filters only an entry that exists.
 * RemoveImageRectRef gives the reference back and runs the clean-up in the same call.
 */
#include "CPIImageRectSharedList.h"

#include "QelTicks.h"
#include "UOwnedPointers.h"

CPIImageRectSharedList::CPIImageRectSharedList(CMemoryController* controller) : CList(controller, sizeof(void*))
{
}

CPIImageRectSharedList::~CPIImageRectSharedList()
{
    // The base list stores plain pointers, so the entries have to be deleted here, while the list
    // still holds them.
    DisposeImageRectSharedList();
}

void CPIImageRectSharedList::DisposeImageRectSharedList()
{
    UOwnedPointers::DisposeAll<CPIImageRectShared>(*this);
}

CPIImageRectShared* CPIImageRectSharedList::GetImageRectRef(const TImageRectSharedKey& key)
{
    const int count = CountItems();
    for (int i = 0; i < count; ++i)
        if (CPIImageRectShared* entry = UOwnedPointers::At<CPIImageRectShared>(*this, i))
            if (entry->Key() == key)
                return entry;
    return nullptr;
}

int16_t CPIImageRectSharedList::AddImageRectRef(const TImageRectSharedKey& key)
{
    CPIImageRectShared* entry = GetImageRectRef(key);
    if (!entry) {
        try {
            entry = UOwnedPointers::Append(*this, new CPIImageRectShared(GetMemoryController(), key));
        } catch (...) {
            return -108;
        }
        if (!entry)
            return -108;
    }
    entry->AddImageRectRef();
    return 0;
}

int16_t CPIImageRectSharedList::RemoveImageRectRef(const TImageRectSharedKey& key)
{
    if (CPIImageRectShared* entry = GetImageRectRef(key))
        entry->RemoveImageRectRef();
    // Runs even when the key is unknown. An entry whose last reference was taken more than 18000
    // ticks ago can be deleted by its own release, and pointers taken from its item then dangle.
    CleanImageRectSharedList();
    return 0;
}

int16_t CPIImageRectSharedList::GetImageRectItem(const TImageRectSharedKey& key, CPILayerFilterCTNR* chain,
                                                 TImageRectSharedItem* item)
{
    CPIImageRectShared* entry = GetImageRectRef(key);
    if (!entry)
        return -1;
    return entry->FilterImageRectItem(&key.rect, key.map, long(key.value), key.rate, chain, item, key.name);
}

void CPIImageRectSharedList::CleanImageRectSharedList()
{
    // With a last use at 0xFFFFFF00 and now at 0x100, the difference is 512 ticks, so the entry
    // stays.
    const uint32_t now = TickCount();
    // Backwards, so that deleting an entry does not shift the ones still to be visited.
    for (int i = CountItems() - 1; i >= 0; --i) {
        CPIImageRectShared* entry = UOwnedPointers::At<CPIImageRectShared>(*this, i);
        // Unsigned difference: right across the count's wrap.
        if (entry && entry->RefCount() == 0 && uint32_t(now - entry->LastUse()) > kUnusedTicks)
            UOwnedPointers::Dispose(*this, entry);
    }
}
