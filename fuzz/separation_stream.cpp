// Separation streams arrive from document resources, ".spt" files and
// autorestore files: the set reader must stay inside the bytes it is given,
// refuse what does not read with the set unchanged, and a set it read must
// write back into exactly its stream size and read again to the same bytes.
// The first byte picks the reader: the set, or (odd) the palette.
#include "CColorIndexed.h"
#include "CNewDataController.h"
#include "CSeparation.h"
#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::vector<char> streamOf(CSeparation& set)
{
    std::vector<char> bytes(set.GetStreamSize());
    int used = 0;
    if (set.SaveToStreamOffset(bytes.data(), &used) != 0 || used != int(bytes.size()))
        std::abort();
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qelfuzz::SilenceErrorHandler();
    // Exact-size copy, so that a read past the end is caught.
    const std::vector<char> bytes(data, data + size);
    const long length = static_cast<long>(size);
    CNewDataController heap;

    if (size > 0 && size < 64 && (data[0] & 1)) {
        CColorIndexed palette(&heap);
        int used = 0;
        if (palette.LoadFromStreamOffset(bytes.data() + 1, length - 1, &used) == 0 &&
            (used > length - 1 || palette.CountItems() > CColorIndexed::kMaxEntries))
            std::abort();
        return 0;
    }

    CSeparation set(&heap);
    int used = 0;
    const int16_t result = set.LoadFromStreamOffset(bytes.data(), length, &used);
    if (result != 0) {
        if (set.CountItems() != 0)
            std::abort(); // a refused stream leaves the set as it was
        return 0;
    }
    if (used > length || set.CountItems() > CSeparation::kMaxItems)
        std::abort();
    const std::vector<char> first = streamOf(set);
    CSeparation again(&heap);
    if (again.LoadFromStreamOffset(first.data(), long(first.size()), &used) != 0 || streamOf(again) != first)
        std::abort();
    return 0;
}
