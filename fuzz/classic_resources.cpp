// Fuzz entry point: the bytes of a classic resource file.
#include "QelResources.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qelresources::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
