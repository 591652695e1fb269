// Older binary colorations files (XCL) come from outside: whatever their
// records, tags and lengths say, reading them into the older coloration
// classes must stay inside the bytes given, and what was read must save
// again and read back.
#include "CColorations.h"
#include "CDummyBuffer.h"
#include "CNewDataController.h"
#include "FuzzSupport.h"
#include "UXclColoration.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qelfuzz::SilenceErrorHandler();
    if (size > 0xFFFFFFFFu)
        return 0;
    // Exact-size copy, so that a read past the end is caught.
    const std::vector<char> bytes(data, data + size);
    const auto length = static_cast<uint32_t>(size);
    CNewDataController heap;

    CColorations all(&heap, nullptr);
    UXclColoration::LoadColorationsFromBuffer(all, bytes.data(), length, "fuzz.xcl",
                                              UXclColoration::kAllColorations);
    CColorations one(&heap, nullptr);
    UXclColoration::LoadColorationsFromBuffer(one, bytes.data(), length, "fuzz.xcl", 1);
    if (one.CountItems() > 1)
        std::abort();

    CDummyBuffer again;
    if (UXclColoration::SaveColorationsToBuffer(all, again) == 0) {
        CColorations reread(&heap, nullptr);
        UXclColoration::LoadColorationsFromBuffer(reread, again, "again.xcl", UXclColoration::kAllColorations);
        if (reread.CountItems() != all.CountItems())
            std::abort();
    }
    return 0;
}
