// The older model's XML colorations file arrives from outside: whatever the
// text holds, the reader answers a code, keeps every coloration within its
// 56 items, and what it read writes out and reads back again.
#include "CColoration.h"
#include "CColorations.h"
#include "CNewDataController.h"
#include "FuzzSupport.h"
#include "UXcmColoration.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qelfuzz::SilenceErrorHandler();
    const std::string text(reinterpret_cast<const char*>(data), size);
    CNewDataController heap;
    for (uint32_t index : {UXcmColoration::kAllColorations, 0u, 1u}) {
        CColorations colorations(&heap, nullptr);
        UXcmColoration::LoadColorationsFromStream(&colorations, text, "", index, nullptr, nullptr);
        for (int i = 0, n = colorations.CountItems(); i < n; ++i)
            if (colorations.ItemAt(i)->CountItems() > UXcmColoration::kMaxItems)
                std::abort();
        std::string written;
        if (UXcmColoration::SaveColorationsFromStream(&colorations, written, "") == 0) {
            CColorations again(&heap, nullptr);
            if (UXcmColoration::LoadColorationsFromStream(
                    &again, written, "", UXcmColoration::kAllColorations, nullptr, nullptr) != 0 ||
                again.CountItems() != colorations.CountItems())
                std::abort();
        }
    }
    return 0;
}
