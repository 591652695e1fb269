// Drops and the clipboard hand a colour library any container of flavours:
// whatever it holds must be received into a record, or passed over, without
// reading past an element or taking bytes for an address.
#include "CDataContainer.h"
#include "CNewDataController.h"
#include "CVDBMarked.h"
#include "FuzzColorLibrary.h"
#include "FuzzSupport.h"
#include "NColor.h"
#include "NGradient.h"
#include "UVDBTable_v3.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qelfuzz::SilenceErrorHandler();
    CNewDataController memory;
    CDataContainer flavours(&memory);
    flavours.LoadFromStream(reinterpret_cast<const char*>(data), long(size));
    qelfuzz::TFreshLibrary library("library-flavors");
    if (!library.table || !UVDBTable_v3::AddPrivateFields(library.table))
        return 0;
    UVDBTable_v3::AddField(library.table, "Color", 102, 0, 0);
    UVDBTable_v3::AddField(library.table, "Gradient", 138, 0, 0);
    UVDBTable_v3::AddField(library.table, "Name", 19, 0, 20);
    UVDBTable_v3::AddField(library.table, "Inks", UVDBTable_v3::kTypeInkLevels, 0, 0);
    CVDBMarked marked(library.db);
    if (marked.AddItems() != 1)
        return 0;
    marked.IsAvailableFlavor(1, &flavours, 0);
    marked.ReciveFlavors(1, &flavours, CVDBMarked::kOpacityFlag, nullptr);
    NColor colour;
    marked.GetColorByField(100, 0, &flavours, &colour);
    float floats[4];
    marked.GetColorByField(103, 0, &flavours, floats, "@sRGB");
    NGradient gradient;
    marked.GetGradientByField(107, CVDBMarked::kOpacityFlag, &flavours, &gradient);
    CDataContainer out(&memory);
    marked.AddFlavors(1, &out, 0, nullptr, 0, nullptr, nullptr);
    return 0;
}
