// Repeat records come from document resources and the repeat from a
// document's XMP metadata: every reader takes only what it is given and
// answers for any bytes.
#include "PSRapportRecords.h"
#include "PSXMPRapport.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact heap copy, so that a read past the end is caught.
    void* bytes = std::malloc(size ? size : 1);
    if (size)
        std::memcpy(bytes, data, size);
    qelTypes::TVRapportInfo tile{};
    psrapport::VRapportFromStored(bytes, size, tile);
    psrapport::RapportFromStored(bytes, size, tile);
    qelTypes::TRepeatInfo layout{};
    psrapport::RepeatFromStored(bytes, size, layout);
    auto* automatic = new qelTypes::TAutoRapportInfo;
    qelRapp_ResetAutoRapport(automatic);
    psrapport::AutoRapportFromStored(bytes, size, *automatic);
    delete automatic;
    GetRapportInfoFromXMP(static_cast<const char*>(bytes), size, &tile, 100, 80, 1000, true);
    std::free(bytes);
    return 0;
}
