// Coloration settings files come from the shared settings folder, in the
// current form and the older "Data" form. Any bytes must load into settings
// or leave the defaults, and whatever loaded must save and load again into
// equal settings that save the same element.
#include "FuzzSupport.h"
#include "NColorationSettings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qelfuzz::SilenceErrorHandler();
    NColorationSettings settings(reinterpret_cast<const char*>(data), static_cast<unsigned>(size), nullptr,
                                 nullptr, 0, nullptr);
    NXML first = settings.Data();
    if (first.GetMainKey().empty())
        std::abort();
    NColorationSettings once(first, nullptr, nullptr, 0, nullptr);
    NXML second = once.Data();
    NColorationSettings twice(second, nullptr, nullptr, 0, nullptr);
    NXML third = twice.Data();
    if (!(once == twice) || once.Checksum() != twice.Checksum() || second.GetAsString(0) != third.GetAsString(0))
        std::abort();
    return 0;
}
