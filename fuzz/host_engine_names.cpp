// The channel names of a file's resource blocks come from outside files; the
// reader must stay within the bytes whatever they claim.
#include "VipsIO.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const std::string& name : qelhost::extraChannelNames(data, size))
        if (name.size() > 255)
            __builtin_trap();
    return 0;
}
