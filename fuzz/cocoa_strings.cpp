// Fuzz entry point: the bytes of a bundle's ".strings" table as the event
// plug-ins read it.
#include "QelCocoa.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto entries = qelcocoa::ParseStrings(std::string(reinterpret_cast<const char*>(data), size));
    (void)entries;
    return 0;
}
