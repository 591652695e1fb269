// The simulation panel table comes from an image's resources: any blob must
// be read in whole entries behind its header, and every group and collection
// expanded over it must name only panels of the table.
#include "NRipLumetraRecords.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto groups = NRipLumetraRecords::ParsePanelTable(data, size);
    if (!groups)
        return 0;
    TRipLumetraTexture record;
    for (int32_t collections : {-1, 0, 1, 3}) {
        for (int32_t id : {-1, 0, 1, 2, groups->empty() ? 0 : groups->front()}) {
            record.Id = id;
            for (const TRipLumetraTexture& r : NRipLumetraRecords::Expand(record, *groups, collections))
                if (r.Id < 0 || size_t(r.Id) >= groups->size())
                    __builtin_trap();
        }
    }
    return 0;
}
