#include "CPIImageRectSharedList.h"

#include "QelTicks.h"

#include <memory>

CPIImageRectSharedList::CPIImageRectSharedList(CMemoryController* controller) : CList(controller, sizeof(void*))
{
}

CPIImageRectSharedList::~CPIImageRectSharedList()
{
    DisposeImageRectSharedList();
}

void CPIImageRectSharedList::DisposeImageRectSharedList()
{
    for (int i = CountItems() - 1; i >= 0; --i) {
        CPIImageRectShared* entry = nullptr;
        if (GetItem(i, &entry))
            delete entry;
    }
    Empty();
}

CPIImageRectShared* CPIImageRectSharedList::GetImageRectRef(const TImageRectSharedKey& key)
{
    const int count = CountItems();
    for (int i = 0; i < count; ++i) {
        CPIImageRectShared* entry = nullptr;
        if (GetItem(i, &entry) && entry && entry->Key() == key)
            return entry;
    }
    return nullptr;
}

int16_t CPIImageRectSharedList::AddImageRectRef(const TImageRectSharedKey& key)
{
    CPIImageRectShared* entry = GetImageRectRef(key);
    if (!entry) {
        try {
            auto made = std::make_unique<CPIImageRectShared>(GetMemoryController(), key);
            CPIImageRectShared* raw = made.get();
            if (AddItems(&raw, 1) < 0)
                return -108;
            entry = made.release();
        } catch (...) {
            return -108;
        }
    }
    entry->AddImageRectRef();
    return 0;
}

int16_t CPIImageRectSharedList::RemoveImageRectRef(const TImageRectSharedKey& key)
{
    if (CPIImageRectShared* entry = GetImageRectRef(key))
        entry->RemoveImageRectRef();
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
    const uint32_t now = TickCount();
    for (int i = CountItems() - 1; i >= 0; --i) {
        CPIImageRectShared* entry = nullptr;
        if (!GetItem(i, &entry) || !entry)
            continue;
        // Unsigned difference: right across the count's wrap.
        if (entry->RefCount() == 0 && uint32_t(now - entry->LastUse()) > kUnusedTicks) {
            RemoveItemsAt(i, 1);
            delete entry;
        }
    }
}
