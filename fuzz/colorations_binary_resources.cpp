// The older binary colorations of a document ('Cols', 'Colo' n, 'Clxo' n)
// as the colorations plug-in reads them: the input is split into the
// collection record, one coloration record and its extension (two 16-bit
// big-endian lengths first), each handed over with its own size only.
#include "CColorationsRun.h"
#include "FuzzSupport.h"

#include "NColorations.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qelfuzz::SilenceErrorHandler();
    if (size < 4)
        return 0;
    size_t first = size_t(data[0]) << 8 | data[1];
    size_t second = size_t(data[2]) << 8 | data[3];
    const std::string rest(reinterpret_cast<const char*>(data) + 4, size - 4);
    first = first % (rest.size() + 1);
    second = second % (rest.size() - first + 1);
    const std::string collectionRecord = rest.substr(0, first);
    const std::string record = rest.substr(first, second);
    const std::string extension = rest.substr(first + second);

    NColorations collection;
    CColorationsRun::DecodeBinaryCollection(collectionRecord, collection);
    auto* coloration = new NColoration();
    if (CColorationsRun::DecodeBinaryColoration(record, extension.empty() ? nullptr : &extension, *coloration,
                                                0) == 0)
        collection.PushBack(coloration, false);
    else
        delete coloration;
    // What was read saves again.
    (void)collection.Data(NColorations::kAll, 0);
    return 0;
}
