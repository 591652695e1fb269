#pragma once

// The drag flavours of the separation lists. A dragged separation travels
// as 'pSEP' ("SeparationData") and each dragged filter as 'pFIL'
// ("FilterData"); their data is an 8-byte token of the process's registry
// of live flavour objects, never an address. A drop reads them only through
// the registry: an entry of another size, a token that names nothing (made
// up, from another process, or whose object has been destroyed) is passed
// over. 'fRGB' carries a colour dragged from a layout colour field: red,
// green and blue as 32-bit floats 0..1 and 4 bytes not read here.

#include "UFlavorObjects.h"

#include <cstdint>
#include <vector>

class CDataContainer;
class CSeparationFilter;
class CSeparationItem;

namespace qelsep {

constexpr uint32_t kFlavorSeparation = 0x70534550; // 'pSEP'
constexpr uint32_t kFlavorFilter = 0x7046494C;     // 'pFIL'
constexpr uint32_t kFlavorRGB = 0x66524742;        // 'fRGB'

// Adds the flavour of the object, registered under the owner; the
// container's code.
int16_t AddSeparationFlavor(CDataContainer* data, CSeparationItem* item, const void* owner);
int16_t AddFilterFlavor(CDataContainer* data, CSeparationFilter* filter, const void* owner);

// One 'pFIL' entry of a drop: `readable` false when the entry is not a
// token of the registry's filters; a readable entry names its filter.
struct TDroppedFilter {
    bool readable = false;
    CSeparationFilter* filter = nullptr;
};
std::vector<TDroppedFilter> DroppedFilters(CDataContainer* data);

// Whether the container holds an element of the type.
bool HasFlavor(CDataContainer* data, uint32_t type);

} // namespace qelsep
