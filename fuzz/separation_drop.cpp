// Drops on the separation list arrive as containers of flavours that may
// come from another window or process: the drop must read its filters only
// through the registry of live objects, so a container made of any bytes
// takes no filter and touches no memory it does not own. A colour flavour
// may recolour the separation, nothing else changes.
#include "CDataContainer.h"
#include "CNewDataController.h"
#include "CSeparation.h"
#include "CSeparationFilter.h"
#include "CSeparationItem.h"
#include "CSeparationMarked.h"
#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qelfuzz::SilenceErrorHandler();
    const std::vector<char> bytes(data, data + size);
    CNewDataController heap;
    CDataContainer drop(&heap);
    drop.LoadFromStream(bytes.data(), long(bytes.size()));

    CSeparation set(&heap);
    for (int i = 0; i < 2; ++i) {
        CSeparationItem* item = set.NewItem(nullptr);
        item->NewFilter(QelFourCC("sHSL"));
    }
    CSeparationMarked marked(&set);
    for (uint16_t modifiers : {uint16_t(0), uint16_t(0x20), uint16_t(0xA0)}) {
        for (int index : {0, 1, 5}) {
            marked.IsAvailableFlavor(index, &drop, modifiers);
            marked.ReciveFlavors(index, &drop, modifiers, nullptr);
        }
    }
    for (int i = 0; i < set.CountItems(); ++i)
        if (set.GetSeparationItem(i)->CountFilters() != 1)
            std::abort(); // bytes alone never name a live filter
    return 0;
}
