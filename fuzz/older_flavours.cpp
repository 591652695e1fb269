// Flavours reach an older coloration item from the clipboard and from drags
// of other programs: any container, applied with any flavour bits, must be
// read only within its elements, and object tokens it makes up name
// nothing.
#include "CColoration.h"
#include "CColorationItem.h"
#include "CColorationMarked.h"
#include "CDataContainer.h"
#include "CNewDataController.h"
#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qelfuzz::SilenceErrorHandler();
    if (size == 0)
        return 0;
    CNewDataController memory;
    CColoration coloration(&memory, nullptr, 0, nullptr, nullptr);
    CColorationItem* item = coloration.NewItem(nullptr);
    coloration.NewItem(nullptr);
    CColorationMarked marked(&coloration);
    CDataContainer container(&memory);
    container.LoadFromStream(reinterpret_cast<const char*>(data + 1), long(size - 1));
    marked.IsAvailableFlavor(0, &container, 0);
    if (CColorationMarked::SetFlavors(item, &container, uint16_t(data[0])) != 0)
        std::abort();
    // What the item took exports again.
    CDataContainer out(&memory);
    if (marked.GetFlavors(item, &out, 0) != 0)
        std::abort();
    return 0;
}
