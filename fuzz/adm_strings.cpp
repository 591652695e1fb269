// Fuzz entry point: the bytes of a plug-in's strings file.
#include "qelADMUtils.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qelADMUtils::StringTable table;
    qelADMUtils::ParseStrings(std::string_view(reinterpret_cast<const char*>(data), size), table);
    return 0;
}
