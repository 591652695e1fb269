// The stream and pointer forms of the older colorations model arrive from
// colorations files and document resources: every reader must stay inside
// the bytes it is given, whatever their counts and lengths say, and what was
// read must save again into the room it reserves.
#include "CColoration.h"
#include "CColorationItem.h"
#include "CColorations.h"
#include "CColorationsEXT.h"
#include "CNewDataController.h"
#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

void saveAgain(CColoration& coloration)
{
    // Large item counts are legal; the room needed stays modest for the
    // inputs a fuzzer makes, and the save must fit the reserved size.
    std::vector<char> again(coloration.GetStreamSizeEXT());
    coloration.SaveToStreamEXT(again.data());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qelfuzz::SilenceErrorHandler();
    // Exact-size copy, so that a read past the end is caught.
    const std::vector<char> bytes(data, data + size);
    const char* in = bytes.data();
    const long length = static_cast<long>(size);
    CNewDataController heap;
    static const unsigned char kNoName[1] = {0};

    CColorationItem item(&heap, 1, kNoName, nullptr, nullptr);
    int consumed = 0;
    if (item.LoadFromStreamOffset(in, length, &consumed) == 0 && consumed > length)
        __builtin_trap();
    item.LoadFromStreamEXT(in, length);
    item.GetDataEXT()->LoadFromStream(in, length);

    CColoration coloration(&heap, nullptr, 0, "sRGB", nullptr);
    if (coloration.LoadFromStream(in, length) == 0)
        saveAgain(coloration);
    CColoration extended(&heap, nullptr, 0, "sRGB", nullptr);
    if (extended.LoadFromStreamEXT(in, length) == 0)
        saveAgain(extended);
    extended.GetDataEXT()->LoadFromStream(in, length);

    CColorations collection(&heap, nullptr);
    collection.LoadFromStreamOffset(in, length, &consumed);
    CColorationsEXT collectionEXT(&heap, nullptr);
    collectionEXT.LoadFromStreamOffset(in, length, &consumed);

    for (int16_t version : {20, 30, 40, 50, 51, 52, 60, 61}) {
        CColoration target(&heap, nullptr, 0, "sRGB", nullptr);
        for (int i = 0; i < 3; ++i)
            target.NewItem(nullptr);
        CColoration::CountItemsFromPtr(in, length, version);
        target.SetFromPtr(in, length, version);
        CColorationItem single(&heap, 1, kNoName, nullptr, nullptr);
        single.SetFromPtr(in, length, version);
    }
    return 0;
}
