/*
 * Puts separations and filters into a data container as registry tokens, and turns the filter
 * entries of a drop back into object pointers. UFlavorObjects joins the two sides: adding
 * registers the object and stores its token, reading looks the token up again by kind.
 */
#include "SeparationFlavors.h"

#include "CDataContainer.h"
#include "CSeparationFilter.h"
#include "CSeparationItem.h"

namespace qelsep {

int16_t AddSeparationFlavor(CDataContainer* data, CSeparationItem* item, const void* owner)
{
    const uint64_t token = UFlavorObjects::Register(UFlavorObjects::Kind::kSeparationItem, item, owner);
    return data->AddItem(kFlavorSeparation, 0, "SeparationData", &token, sizeof token, nullptr);
}

int16_t AddFilterFlavor(CDataContainer* data, CSeparationFilter* filter, const void* owner)
{
    const uint64_t token = UFlavorObjects::Register(UFlavorObjects::Kind::kSeparationFilter, filter, owner);
    return data->AddItem(kFlavorFilter, 0, "FilterData", &token, sizeof token, nullptr);
}

std::vector<TDroppedFilter> DroppedFilters(CDataContainer* data)
{
    std::vector<TDroppedFilter> out;
    if (!data)
        return out;
    const int32_t count = data->CountItems(kFlavorFilter, 0);
    // Entries are numbered from 1. One that fails a check is still added, as unreadable, so the
    // result has one element per entry.
    for (int32_t i = 1; i <= count; ++i) {
        TDroppedFilter entry;
        unsigned char name[256] = {};
        int32_t size = 0, offset = 0;
        uint64_t token = 0;
        int32_t got = sizeof token;
        UFlavorObjects::TEntry found;
        // The order matters: the stored size is compared before anything is read into the 8-byte
        // token, and the lookup waits until the full length has arrived.
        if (data->GetItemInfo(kFlavorFilter, 0, i, name, &size, &offset) == 0 &&
            size == int32_t(sizeof token) && data->GetItemIndexed(kFlavorFilter, 0, i, &token, &got) == 0 &&
            got == int32_t(sizeof token) &&
            UFlavorObjects::Find(UFlavorObjects::Kind::kSeparationFilter, token, &found)) {
            entry.readable = true;
            entry.filter = static_cast<CSeparationFilter*>(found.object);
        }
        out.push_back(entry);
    }
    return out;
}

bool HasFlavor(CDataContainer* data, uint32_t type)
{
    return data && data->CountItems(type, 0) > 0;
}

} // namespace qelsep
